-- Budgeting module: test and demo database, MariaDB edition.
--
-- The suite owns the real schema. This copy holds the tables and columns that the
-- module reads and writes, plus the two tables behind our audit-trail and
-- grid-settings stand-ins. Keep it in step with schema-sqlite.sql and
-- schema-postgresql.sql.
--
-- The server must compare table names without regard to case
-- (lower_case_table_names=1, set when it first starts), as the module spells one
-- table in several ways. Text compares without regard to case through the
-- database's collation (utf8mb4_general_ci, which scripts/mariadb-start gives it),
-- and in strict mode over-long text is refused, as on the suite's server.
--
-- Loader rules: every statement ends with a semicolon at the end of a line, no
-- semicolon appears anywhere else (not in literals, not in comments), and comments
-- are whole lines only.

drop table if exists budgetmaster cascade;
drop table if exists BudgetAccountsLink cascade;
drop table if exists targetmaster cascade;
drop table if exists targetaccountslink cascade;
drop table if exists budgetallocationdetail cascade;
drop table if exists targetfixationdetail cascade;
drop table if exists ausers cascade;
drop table if exists auserrights cascade;
drop table if exists aReportRights cascade;
drop table if exists aReports cascade;
drop table if exists acompanymaster cascade;
drop table if exists adepartmentmaster cascade;
drop table if exists aUserDeptDetails cascade;
drop table if exists adeptaccounts cascade;
drop table if exists ainterface cascade;
drop table if exists aPrefix cascade;
drop table if exists aaccountmaster cascade;
drop table if exists agroupmaster cascade;
drop table if exists asettings cascade;
drop table if exists acurrencymaster cascade;
drop table if exists atables cascade;
drop table if exists atablecolumns cascade;
drop table if exists atrailmark cascade;
drop table if exists agridsettings cascade;

-- Budget and target heads and their account lines (written by the module).

create table budgetmaster (
    CompanyID integer not null,
    BudgetID integer not null,
    BudgetCode varchar(50) collate utf8mb4_uca1400_as_ci not null,
    BudgetHead varchar(100) collate utf8mb4_uca1400_as_ci not null,
    budcurid integer,
    primary key (CompanyID, BudgetID)
);

-- A company's heads have each code and each head once, compared without regard
-- to case, but "CAFÉ" is not "CAFE", which the database's utf8mb4_general_ci
-- would take for one (hence the columns' accent-sensitive collation, MariaDB
-- 10.10 and later). The save and the import ask the server, so they compare by
-- the columns' collation, whichever it is. The save checks this itself; the
-- indexes make the server refuse a duplicate that another program, or another
-- node of a cluster at the same moment, would write past that check.
create unique index budgetmaster_code on budgetmaster (CompanyID, BudgetCode);
create unique index budgetmaster_head on budgetmaster (CompanyID, BudgetHead);

-- A null bacDepartmentID makes an account-wise line, any other value a department-wise one.
create table BudgetAccountsLink (
    bacCompanyID integer not null,
    bacBudgetID integer not null,
    bacDetailID integer not null,
    bacAccountID integer not null,
    bacDepartmentID integer,
    primary key (bacCompanyID, bacBudgetID, bacDetailID)
);

create table targetmaster (
    CompanyID integer not null,
    TargetID integer not null,
    TargetCode varchar(50) collate utf8mb4_uca1400_as_ci not null,
    TargetHead varchar(100) collate utf8mb4_uca1400_as_ci not null,
    tarcurid integer,
    primary key (CompanyID, TargetID)
);

create unique index targetmaster_code on targetmaster (CompanyID, TargetCode);
create unique index targetmaster_head on targetmaster (CompanyID, TargetHead);

create table targetaccountslink (
    tacCompanyID integer not null,
    tacTargetID integer not null,
    tacDetailID integer not null,
    tacAccountID integer not null,
    tacDepartmentID integer,
    primary key (tacCompanyID, tacTargetID, tacDetailID)
);

-- Written by the allocation and fixation screens of the suite. The module only
-- looks for rows of a head before it lets the head be changed or deleted.
-- Columns it does not read are optional: the suite's data need not fill them.

create table budgetallocationdetail (
    badCompanyID integer,
    badAllocationID integer,
    badBudgetHeadID integer not null,
    badDepartmentID integer,
    badAccountID integer,
    badFromDate date,
    badToDate date,
    badAmount decimal(18,2),
    badRemarks varchar(200)
);

create table targetfixationdetail (
    tfdCompanyID integer not null,
    tfdFixationID integer,
    tfdTargetID integer not null,
    tfdDepartmentID integer,
    tfdAccountID integer,
    tfdFromDate date,
    tfdToDate date,
    tfdAmount decimal(18,2),
    tfdRemarks varchar(200)
);

-- Users, rights and the report catalogue.

create table ausers (
    companyid integer not null,
    userid integer not null,
    username varchar(50) not null,
    FullName varchar(100),
    logedon integer not null default 0,
    primary key (companyid, userid)
);

-- No key: the suite tolerates repeated rows and the module must as well.
create table auserrights (
    companyid integer not null,
    userid integer not null,
    modulecode varchar(10) not null,
    interfaceid integer not null,
    FunctionRights varchar(20)
);

create table aReports (
    ReportId integer not null primary key,
    ReportCatId integer not null,
    ReportName varchar(100)
);

create table aReportRights (
    CompanyId integer not null,
    UserId integer not null,
    ReportId integer not null,
    primary key (CompanyId, UserId, ReportId)
);

-- Companies, departments and what a user may work in.

create table acompanymaster (
    companyid integer not null primary key,
    name varchar(100) not null,
    shortname varchar(20),
    city varchar(50)
);

-- Department ids are unique across companies in practice: several lookups
-- (caption, currency symbol) name a department without its company.
create table adepartmentmaster (
    CompanyID integer not null,
    DepartmentID integer not null,
    DepartmentName varchar(100) not null,
    depcurrencyid integer,
    primary key (CompanyID, DepartmentID)
);

create table aUserDeptDetails (
    userid integer not null,
    companyid integer not null,
    deptid integer not null
);

-- A department is offered only when it has account settings here. A department
-- may have several rows (one per kind of default account).
create table adeptaccounts (
    dacompanyid integer not null,
    dadepartmentid integer not null,
    dasettingname varchar(50),
    daaccountid integer
);

-- Screens of the suite and their document prefixes.

create table ainterface (
    interfaceid integer not null primary key,
    ModuleCode varchar(10) not null,
    InterfaceName varchar(100),
    prefixneeded integer not null default 0
);

-- Rows with shopid and godownid both null are the department-level prefixes.
create table aPrefix (
    companyid integer,
    interfaceid integer not null,
    departmentid integer,
    shopid integer,
    godownid integer,
    prefix varchar(20)
);

-- Ledger.

create table agroupmaster (
    groupid integer not null primary key,
    groupname varchar(100),
    accounttype varchar(1) not null
);

create table aaccountmaster (
    CompanyID integer not null,
    AccountID integer not null,
    accountcode varchar(20),
    accountdesc varchar(100) not null,
    groupid integer not null,
    currencyid integer,
    primary key (CompanyID, AccountID)
);

create table asettings (
    companyid integer not null primary key,
    basecurrencyid integer,
    finyearfrom date,
    finyearto date,
    decimalplaces integer
);

create table acurrencymaster (
    currencyid integer not null primary key,
    Currencyname varchar(50) not null,
    Symbol varchar(10) not null
);

-- Column catalogue that titles the master browser's grid: each row names the
-- column (columnname) that its header titles. colorder is not read by the module.

create table atables (
    tableid integer not null primary key,
    tablename varchar(100) not null
);

create table atablecolumns (
    tableid integer not null,
    colorder integer,
    columnheader varchar(100),
    columnname varchar(100)
);

-- Stand-ins for the suite's components.

-- Audit trail: one row per saved target head.
create table atrailmark (
    trailid integer not null auto_increment primary key,
    companyid integer not null,
    userid integer not null,
    interfaceid integer,
    caption varchar(100),
    headcode varchar(50),
    editflag varchar(10),
    savedat datetime not null default current_timestamp
);

-- Remembered column widths (twips) per user, company and grid.
create table agridsettings (
    companyid integer not null,
    userid integer not null,
    gridname varchar(100) not null,
    colindex integer not null,
    colwidth integer not null,
    primary key (companyid, userid, gridname, colindex)
);
