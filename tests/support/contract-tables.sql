-- The suite's tables with only the columns the module's statements name, in
-- types that every server takes. Loaded over the engine's own schema, whose
-- stand-in tables (audit trail, grid settings) it keeps: data written by the
-- suite with these columns alone must serve every window of the module.
--
-- Loader rules: every statement ends with a semicolon at the end of a line, no
-- semicolon appears anywhere else, and comments are whole lines only.

drop table if exists budgetmaster;
drop table if exists BudgetAccountsLink;
drop table if exists targetmaster;
drop table if exists targetaccountslink;
drop table if exists budgetallocationdetail;
drop table if exists targetfixationdetail;
drop table if exists ausers;
drop table if exists auserrights;
drop table if exists aReportRights;
drop table if exists aReports;
drop table if exists acompanymaster;
drop table if exists adepartmentmaster;
drop table if exists aUserDeptDetails;
drop table if exists adeptaccounts;
drop table if exists ainterface;
drop table if exists aPrefix;
drop table if exists aaccountmaster;
drop table if exists agroupmaster;
drop table if exists asettings;
drop table if exists acurrencymaster;
drop table if exists atables;
drop table if exists atablecolumns;

create table budgetmaster (CompanyID integer, BudgetID integer, BudgetCode varchar(50), BudgetHead varchar(100),
    budcurid integer);
create table BudgetAccountsLink (bacCompanyID integer, bacBudgetID integer, bacDetailID integer, bacAccountID integer,
    bacDepartmentID integer);
create table targetmaster (CompanyID integer, TargetID integer, TargetCode varchar(50), TargetHead varchar(100),
    tarcurid integer);
create table targetaccountslink (tacCompanyID integer, tacTargetID integer, tacDetailID integer, tacAccountID integer,
    tacDepartmentID integer);
create table budgetallocationdetail (badBudgetHeadID integer);
create table targetfixationdetail (tfdCompanyID integer, tfdTargetID integer);
create table ausers (userid integer, companyid integer, username varchar(50), FullName varchar(100), logedon integer);
create table auserrights (companyid integer, userid integer, modulecode varchar(10), interfaceid integer,
    FunctionRights varchar(20));
create table aReportRights (ReportId integer, UserId integer, CompanyId integer);
create table aReports (ReportId integer, ReportCatId integer);
create table acompanymaster (companyid integer, name varchar(100));
create table adepartmentmaster (CompanyID integer, DepartmentID integer, DepartmentName varchar(100),
    depcurrencyid integer);
create table aUserDeptDetails (userid integer, companyid integer, deptid integer);
create table adeptaccounts (dadepartmentid integer, dacompanyid integer);
create table ainterface (interfaceid integer, ModuleCode varchar(10), prefixneeded integer);
create table aPrefix (interfaceid integer, departmentid integer, shopid integer, godownid integer, prefix varchar(20));
create table aaccountmaster (AccountID integer, accountdesc varchar(100), groupid integer, CompanyID integer,
    currencyid integer);
create table agroupmaster (groupid integer, accounttype varchar(1));
create table asettings (companyid integer);
create table acurrencymaster (currencyid integer, Currencyname varchar(50), Symbol varchar(10));
create table atables (tableid integer, tablename varchar(100));
create table atablecolumns (tableid integer, columnheader varchar(100), columnname varchar(100));
