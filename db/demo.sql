-- Budgeting module: demo data. Loads into either schema (plain INSERTs, dates as
-- 'YYYY-MM-DD' text, nothing that only one engine understands). Load the schema first.
--
-- Two companies, Acme Traders (1) and Borealis Supplies (2), with users admin (1),
-- clerk (2) and viewer (3) in both. Account and department ids are unique across
-- the companies because several lookups name an account or a department without
-- its company. Head ids of company 2 start at 101 so that the unfiltered head
-- lists and updates never mix up two companies' heads in the demo.
--
-- Loader rules: every statement ends with a semicolon at the end of a line, no
-- semicolon appears anywhere else, and comments are whole lines only.

-- Companies, currencies and company settings.

insert into acompanymaster (companyid, name, shortname, city) values
    (1, 'Acme Traders', 'ACME', 'Chennai'),
    (2, 'Borealis Supplies', 'BOREALIS', 'Oslo');

insert into acurrencymaster (currencyid, Currencyname, Symbol) values
    (1, 'Rupee', 'Rs'),
    (2, 'US Dollar', '$'),
    (3, 'Euro', '€');

insert into asettings (companyid, basecurrencyid, finyearfrom, finyearto, decimalplaces) values
    (1, 1, '2026-04-01', '2027-03-31', 2),
    (2, 3, '2026-01-01', '2026-12-31', 2);

-- Account groups, shared by the companies. Only I (income) and E (expense)
-- accounts can be linked to budget and target heads.

insert into agroupmaster (groupid, groupname, accounttype) values
    (1, 'Capital Account', 'L'),
    (2, 'Loans', 'L'),
    (3, 'Current Liabilities', 'L'),
    (4, 'Duties and Taxes', 'L'),
    (5, 'Sundry Creditors', 'L'),
    (6, 'Fixed Assets', 'A'),
    (7, 'Current Assets', 'A'),
    (8, 'Bank Accounts', 'A'),
    (9, 'Cash in Hand', 'A'),
    (10, 'Sundry Debtors', 'A'),
    (11, 'Sales Accounts', 'I'),
    (12, 'Direct Income', 'I'),
    (13, 'Indirect Income', 'I'),
    (14, 'Purchase Accounts', 'E'),
    (15, 'Direct Expenses', 'E'),
    (16, 'Indirect Expenses', 'E');

-- Accounts of Acme Traders (1001 up): balance-sheet accounts first, which the
-- module must never offer, then income (1020 up) and expense (1040 up).

insert into aaccountmaster (CompanyID, AccountID, accountcode, accountdesc, groupid, currencyid) values
    (1, 1001, 'CAP-01', 'Partners Capital Account', 1, 1),
    (1, 1002, 'LON-01', 'Term Loan - State Bank', 2, 1),
    (1, 1003, 'CLB-01', 'Outstanding Expenses', 3, 1),
    (1, 1004, 'TAX-01', 'GST Payable', 4, 1),
    (1, 1005, 'TAX-02', 'TDS Payable', 4, 1),
    (1, 1006, 'CRD-01', 'Creditors - Local Suppliers', 5, 1),
    (1, 1007, 'FXA-01', 'Plant and Machinery', 6, 1),
    (1, 1008, 'FXA-02', 'Furniture and Fixtures', 6, 1),
    (1, 1009, 'CAS-01', 'Stock in Trade', 7, 1),
    (1, 1010, 'BNK-01', 'State Bank Current Account', 8, 1),
    (1, 1011, 'CSH-01', 'Petty Cash', 9, 1),
    (1, 1012, 'DBT-01', 'Debtors - Domestic', 10, 1),
    (1, 1013, 'DBT-02', 'Debtors - Export', 10, 2),
    (1, 1020, 'SAL-01', 'Domestic Sales', 11, 1),
    (1, 1021, 'SAL-02', 'Export Sales', 11, 2),
    (1, 1022, 'SAL-03', 'Spare Parts Sales', 11, 1),
    (1, 1023, 'DIN-01', 'Service Charges Received', 12, 1),
    (1, 1024, 'IIN-01', 'Commission Received', 13, 1),
    (1, 1025, 'IIN-02', 'Interest Received', 13, 1),
    (1, 1026, 'IIN-03', 'Rent Received', 13, 1),
    (1, 1040, 'PUR-01', 'Purchases - Local', 14, 1),
    (1, 1041, 'PUR-02', 'Purchases - Import', 14, 2),
    (1, 1042, 'DEX-01', 'Freight Inward', 15, 1),
    (1, 1043, 'DEX-02', 'Workshop Consumables', 15, 1),
    (1, 1044, 'DEX-03', 'Power and Fuel', 15, 1),
    (1, 1045, 'IEX-01', 'Salaries and Wages', 16, 1),
    (1, 1046, 'IEX-02', 'Staff Welfare', 16, 1),
    (1, 1047, 'IEX-03', 'Advertisement and Publicity', 16, 1),
    (1, 1048, 'IEX-04', 'Sales Promotion', 16, 1),
    (1, 1049, 'IEX-05', 'Printing and Stationery', 16, 1),
    (1, 1050, 'IEX-06', 'Telephone and Internet', 16, 1),
    (1, 1051, 'IEX-07', 'Travelling Expenses', 16, 1),
    (1, 1052, 'IEX-08', 'Local Conveyance', 16, 1),
    (1, 1053, 'IEX-09', 'Repairs and Maintenance', 16, 1),
    (1, 1054, 'IEX-10', 'Rent Paid', 16, 1),
    (1, 1055, 'IEX-11', 'Insurance Premium', 16, 1),
    (1, 1056, 'IEX-12', 'Trade Fair Expenses', 16, 3),
    (1, 1057, 'IEX-13', 'Bank Charges', 16, 1);

-- Accounts of Borealis Supplies (2001 up), kept mostly in euro.

insert into aaccountmaster (CompanyID, AccountID, accountcode, accountdesc, groupid, currencyid) values
    (2, 2001, 'CAP-01', 'Share Capital', 1, 3),
    (2, 2002, 'LON-01', 'Overdraft - Nordic Bank', 2, 3),
    (2, 2003, 'CRD-01', 'Creditors - Suppliers', 5, 3),
    (2, 2004, 'TAX-01', 'VAT Payable', 4, 3),
    (2, 2005, 'FXA-01', 'Warehouse Equipment', 6, 3),
    (2, 2006, 'CAS-01', 'Inventory', 7, 3),
    (2, 2007, 'BNK-01', 'Nordic Bank Current Account', 8, 3),
    (2, 2008, 'CSH-01', 'Cash Box', 9, 3),
    (2, 2009, 'DBT-01', 'Debtors - Trade', 10, 3),
    (2, 2020, 'SAL-01', 'Wholesale Sales', 11, 3),
    (2, 2021, 'SAL-02', 'Retail Sales', 11, 3),
    (2, 2022, 'DIN-01', 'Delivery Charges Recovered', 12, 3),
    (2, 2023, 'IIN-01', 'Discount Received', 13, 3),
    (2, 2024, 'IIN-02', 'Exchange Gain', 13, 2),
    (2, 2040, 'PUR-01', 'Purchases - Wholesale', 14, 3),
    (2, 2041, 'PUR-02', 'Purchases - Overseas', 14, 2),
    (2, 2042, 'DEX-01', 'Freight Outward', 15, 3),
    (2, 2043, 'DEX-02', 'Packing Materials', 15, 3),
    (2, 2044, 'IEX-01', 'Warehouse Rent', 16, 3),
    (2, 2045, 'IEX-02', 'Electricity', 16, 3),
    (2, 2046, 'IEX-03', 'Salaries', 16, 3),
    (2, 2047, 'IEX-04', 'Vehicle Running Expenses', 16, 3),
    (2, 2048, 'IEX-05', 'Office Expenses', 16, 3),
    (2, 2049, 'IEX-06', 'Audit Fees', 16, 3);

-- Departments. Export Desk (5) has no account settings, so it is never offered
-- at start-up.

insert into adepartmentmaster (CompanyID, DepartmentID, DepartmentName, depcurrencyid) values
    (1, 1, 'Head Office', 1),
    (1, 2, 'Sales', 1),
    (1, 3, 'Workshop', 1),
    (1, 4, 'Stores', 1),
    (1, 5, 'Export Desk', 2),
    (2, 11, 'Head Office', 3),
    (2, 12, 'Sales', 3),
    (2, 13, 'Warehouse', 3);

-- Account settings per department. Head Office and Stores have two rows each,
-- so the start-up list must not repeat them.

insert into adeptaccounts (dacompanyid, dadepartmentid, dasettingname, daaccountid) values
    (1, 1, 'Cash', 1011),
    (1, 1, 'Bank', 1010),
    (1, 2, 'Cash', 1011),
    (1, 3, 'Cash', 1011),
    (1, 4, 'Cash', 1011),
    (1, 4, 'Bank', 1010),
    (2, 11, 'Bank', 2007),
    (2, 12, 'Cash', 2008),
    (2, 13, 'Cash', 2008);

-- Users. Everyone is shown as logged on, as the launcher leaves them.

insert into ausers (companyid, userid, username, FullName, logedon) values
    (1, 1, 'admin', 'System Administrator', 1),
    (1, 2, 'clerk', 'Priya Raman', 1),
    (1, 3, 'viewer', 'Tomas Lindqvist', 1),
    (2, 1, 'admin', 'System Administrator', 1),
    (2, 2, 'clerk', 'Priya Raman', 1),
    (2, 3, 'viewer', 'Tomas Lindqvist', 1);

-- Departments each user may work in.

insert into aUserDeptDetails (userid, companyid, deptid) values
    (1, 1, 1),
    (1, 1, 2),
    (1, 1, 3),
    (1, 1, 4),
    (1, 1, 5),
    (2, 1, 2),
    (2, 1, 3),
    (3, 1, 1),
    (1, 2, 11),
    (1, 2, 12),
    (1, 2, 13),
    (2, 2, 12),
    (3, 2, 11);

-- Screens. The p&c screens marked prefixneeded=1 need a department-level
-- document prefix before a department can be chosen. The inventory screen needs
-- one too but belongs to another module, so it never counts here.

insert into ainterface (interfaceid, ModuleCode, InterfaceName, prefixneeded) values
    (2201, 'bgt', 'Budget Master', 0),
    (2202, 'bgt', 'Target Master', 0),
    (8001, 'bgt', 'Budget Allocation', 0),
    (8002, 'bgt', 'Target Fixation', 0),
    (8003, 'bgt', 'Budget Utilization', 0),
    (8004, 'bgt', 'Target Achievement', 0),
    (8010, 'bgt', 'Budget Ledger Entry', 0),
    (3001, 'p&c', 'Cash Receipt', 1),
    (3002, 'p&c', 'Cash Payment', 1),
    (3003, 'p&c', 'Bank Receipt', 1),
    (3004, 'p&c', 'Bank Payment', 1),
    (3005, 'p&c', 'Journal Voucher', 1),
    (3006, 'p&c', 'Contra Voucher', 0),
    (3020, 'p&c', 'Day Book', 0),
    (4001, 'inv', 'Goods Receipt Note', 1);

-- Document prefixes. Workshop (3) has no department-level Journal Voucher
-- prefix: its only one belongs to shop 1, which does not count, so choosing
-- Workshop at start-up is refused.

insert into aPrefix (companyid, interfaceid, departmentid, shopid, godownid, prefix) values
    (1, 3001, 1, null, null, 'HO/CR'),
    (1, 3002, 1, null, null, 'HO/CP'),
    (1, 3003, 1, null, null, 'HO/BR'),
    (1, 3004, 1, null, null, 'HO/BP'),
    (1, 3005, 1, null, null, 'HO/JV'),
    (1, 3006, 1, null, null, 'HO/CT'),
    (1, 3001, 2, null, null, 'SL/CR'),
    (1, 3002, 2, null, null, 'SL/CP'),
    (1, 3003, 2, null, null, 'SL/BR'),
    (1, 3004, 2, null, null, 'SL/BP'),
    (1, 3005, 2, null, null, 'SL/JV'),
    (1, 3001, 3, null, null, 'WS/CR'),
    (1, 3002, 3, null, null, 'WS/CP'),
    (1, 3003, 3, null, null, 'WS/BR'),
    (1, 3004, 3, null, null, 'WS/BP'),
    (1, 3005, 3, 1, null, 'WS/S1/JV'),
    (1, 3001, 4, null, null, 'ST/CR'),
    (1, 3002, 4, null, null, 'ST/CP'),
    (1, 3003, 4, null, null, 'ST/BR'),
    (1, 3004, 4, null, null, 'ST/BP'),
    (1, 3005, 4, null, null, 'ST/JV'),
    (1, 3001, 5, null, null, 'EX/CR'),
    (1, 3002, 5, null, null, 'EX/CP'),
    (1, 3003, 5, null, null, 'EX/BR'),
    (1, 3004, 5, null, null, 'EX/BP'),
    (1, 3005, 5, null, null, 'EX/JV'),
    (2, 3001, 11, null, null, 'BHO/CR'),
    (2, 3002, 11, null, null, 'BHO/CP'),
    (2, 3003, 11, null, null, 'BHO/BR'),
    (2, 3004, 11, null, null, 'BHO/BP'),
    (2, 3005, 11, null, null, 'BHO/JV'),
    (2, 3001, 12, null, null, 'BSL/CR'),
    (2, 3002, 12, null, null, 'BSL/CP'),
    (2, 3003, 12, null, null, 'BSL/BR'),
    (2, 3004, 12, null, null, 'BSL/BP'),
    (2, 3005, 12, null, null, 'BSL/JV'),
    (2, 3001, 13, null, null, 'BWH/CR'),
    (2, 3002, 13, null, null, 'BWH/CP'),
    (2, 3003, 13, null, null, 'BWH/BR'),
    (2, 3004, 13, null, null, 'BWH/BP'),
    (2, 3005, 13, null, null, 'BWH/JV');

-- Rights. admin holds every bgt screen with all function letters, clerk only
-- the budget master (New and Edit), viewer nothing of this module.

insert into auserrights (companyid, userid, modulecode, interfaceid, FunctionRights) values
    (1, 1, 'bgt', 2201, 'NEDPU'),
    (1, 1, 'bgt', 2202, 'NEDPU'),
    (1, 1, 'bgt', 8001, 'NEDPU'),
    (1, 1, 'bgt', 8002, 'NEDPU'),
    (1, 1, 'bgt', 8003, 'NEDPU'),
    (1, 1, 'bgt', 8004, 'NEDPU'),
    (1, 1, 'bgt', 8010, 'NEDPU'),
    (1, 1, 'p&c', 3001, 'NEDPU'),
    (1, 1, 'p&c', 3002, 'NEDPU'),
    (1, 1, 'p&c', 3020, 'P'),
    (1, 2, 'bgt', 2201, 'NE'),
    (1, 2, 'p&c', 3001, 'NE'),
    (1, 2, 'p&c', 3002, 'NE'),
    (1, 3, 'p&c', 3020, 'P'),
    (2, 1, 'bgt', 2201, 'NEDPU'),
    (2, 1, 'bgt', 2202, 'NEDPU'),
    (2, 1, 'bgt', 8001, 'NEDPU'),
    (2, 1, 'bgt', 8002, 'NEDPU'),
    (2, 1, 'bgt', 8003, 'NEDPU'),
    (2, 1, 'bgt', 8004, 'NEDPU'),
    (2, 1, 'bgt', 8010, 'NEDPU'),
    (2, 2, 'bgt', 2201, 'NE'),
    (2, 3, 'p&c', 3020, 'P');

-- Report catalogue: category 6 holds the budget and target reports, category 3
-- the cash and bank books.

insert into aReports (ReportId, ReportCatId, ReportName) values
    (601, 6, 'Budget Allocation Statement'),
    (602, 6, 'Budget Utilization Statement'),
    (603, 6, 'Target Achievement Statement'),
    (604, 6, 'Budget Variance Report'),
    (301, 3, 'Cash Book'),
    (302, 3, 'Day Book');

-- Only admin may run budget reports. clerk and viewer hold cash-book reports
-- only, which do not enable the module's report command.

insert into aReportRights (CompanyId, UserId, ReportId) values
    (1, 1, 601),
    (1, 1, 602),
    (1, 1, 603),
    (1, 1, 604),
    (1, 1, 301),
    (1, 1, 302),
    (1, 2, 301),
    (1, 3, 302),
    (2, 1, 601),
    (2, 1, 602),
    (2, 2, 301);

-- Column catalogue of the master browser. The first row of each table stands
-- for the hidden id column and never becomes a header.

insert into atables (tableid, tablename) values
    (1, 'budgetmaster'),
    (2, 'targetmaster'),
    (3, 'aaccountmaster');

insert into atablecolumns (tableid, colorder, columnheader, columnname) values
    (1, 1, 'Budget Id', 'BudgetID'),
    (1, 2, 'Budget Code', 'BudgetCode'),
    (1, 3, 'Budget Head', 'BudgetHead'),
    (2, 1, 'Target Id', 'TargetID'),
    (2, 2, 'Target Code', 'TargetCode'),
    (2, 3, 'Target Head', 'TargetHead'),
    (3, 1, 'Account Id', 'AccountID'),
    (3, 2, 'Account Code', 'accountcode'),
    (3, 3, 'Account Name', 'accountdesc');

-- Budget heads of Acme Traders. Maintenance Reserve 2025 predates currencies
-- on heads and has none.

insert into budgetmaster (CompanyID, BudgetID, BudgetCode, BudgetHead, budcurid) values
    (1, 1, 'MKT-2026', 'Marketing Expenses 2026', 1),
    (1, 2, 'ADM-2026', 'Administrative Overheads 2026', 1),
    (1, 3, 'WSH-2026', 'Workshop Running Costs 2026', 1),
    (1, 4, 'TRV-2026', 'Travel and Conveyance 2026', 1),
    (1, 5, 'IMP-2026', 'Import Purchases 2026', 2),
    (1, 6, 'STF-2026', 'Staff Welfare 2026', 1),
    (1, 7, 'MNT-2025', 'Maintenance Reserve 2025', null);

-- Budget heads of Borealis Supplies.

insert into budgetmaster (CompanyID, BudgetID, BudgetCode, BudgetHead, budcurid) values
    (2, 101, 'OPS-2026', 'Operating Expenses 2026', 3),
    (2, 102, 'LOG-2026', 'Logistics and Freight 2026', 3),
    (2, 103, 'WHR-2026', 'Warehouse Rent 2026', 3);

-- Account lines of the budget heads: account-wise lines (no department) first,
-- then department-wise lines, numbered 1..n per head as a save writes them.

insert into BudgetAccountsLink (bacCompanyID, bacBudgetID, bacDetailID, bacAccountID, bacDepartmentID) values
    (1, 1, 1, 1047, null),
    (1, 1, 2, 1048, null),
    (1, 1, 3, 1051, 2),
    (1, 1, 4, 1056, 5),
    (1, 2, 1, 1049, null),
    (1, 2, 2, 1050, null),
    (1, 2, 3, 1054, null),
    (1, 2, 4, 1055, null),
    (1, 2, 5, 1045, 1),
    (1, 3, 1, 1053, null),
    (1, 3, 2, 1043, 3),
    (1, 3, 3, 1044, 3),
    (1, 3, 4, 1044, 4),
    (1, 3, 5, 1045, 3),
    (1, 4, 1, 1051, null),
    (1, 4, 2, 1052, null),
    (1, 5, 1, 1041, null),
    (1, 5, 2, 1042, null),
    (1, 5, 3, 1057, 1),
    (1, 6, 1, 1046, 1),
    (1, 6, 2, 1046, 2),
    (1, 6, 3, 1046, 3),
    (1, 6, 4, 1046, 4),
    (1, 7, 1, 1053, null),
    (2, 101, 1, 2045, null),
    (2, 101, 2, 2048, null),
    (2, 101, 3, 2046, 11),
    (2, 102, 1, 2042, null),
    (2, 102, 2, 2047, 13),
    (2, 102, 3, 2043, 13),
    (2, 103, 1, 2044, 13);

-- Allocations against Marketing Expenses 2026: this head can be neither
-- deleted nor saved again.

insert into budgetallocationdetail (badCompanyID, badAllocationID, badBudgetHeadID, badDepartmentID, badAccountID, badFromDate, badToDate, badAmount, badRemarks) values
    (1, 1, 1, null, 1047, '2026-04-01', '2026-06-30', 150000.00, 'Q1 press and radio campaign'),
    (1, 1, 1, null, 1048, '2026-04-01', '2026-06-30', 60000.00, 'Q1 dealer promotions'),
    (1, 1, 1, 2, 1051, '2026-04-01', '2026-06-30', 45000.00, 'Q1 sales team travel'),
    (1, 2, 1, 5, 1056, '2026-07-01', '2026-09-30', 8000.00, 'Autumn trade fair stand');

-- Target heads of Acme Traders. Other Income 2026 has no currency.

insert into targetmaster (CompanyID, TargetID, TargetCode, TargetHead, tarcurid) values
    (1, 1, 'TGT-DOM-Q1', 'Domestic Sales Q1 2026', 1),
    (1, 2, 'TGT-DOM-Q2', 'Domestic Sales Q2 2026', 1),
    (1, 3, 'TGT-EXP-2026', 'Export Sales 2026', 2),
    (1, 4, 'TGT-SRV-2026', 'Service Income 2026', 1),
    (1, 5, 'TGT-SPR-2026', 'Spare Parts Sales 2026', 1),
    (1, 6, 'TGT-OTH-2026', 'Other Income 2026', null);

-- Target heads of Borealis Supplies.

insert into targetmaster (CompanyID, TargetID, TargetCode, TargetHead, tarcurid) values
    (2, 101, 'TGT-WHL-2026', 'Wholesale Sales 2026', 3),
    (2, 102, 'TGT-RTL-2026', 'Retail Sales 2026', 3);

insert into targetaccountslink (tacCompanyID, tacTargetID, tacDetailID, tacAccountID, tacDepartmentID) values
    (1, 1, 1, 1023, null),
    (1, 1, 2, 1020, 2),
    (1, 1, 3, 1022, 4),
    (1, 2, 1, 1020, 2),
    (1, 2, 2, 1022, 4),
    (1, 3, 1, 1021, null),
    (1, 3, 2, 1024, 5),
    (1, 4, 1, 1023, 3),
    (1, 5, 1, 1022, null),
    (1, 6, 1, 1024, null),
    (1, 6, 2, 1025, null),
    (1, 6, 3, 1026, null),
    (2, 101, 1, 2020, null),
    (2, 101, 2, 2022, 12),
    (2, 102, 1, 2021, 12);

-- Domestic Sales Q1 2026 has been fixed: it can be neither deleted nor saved
-- again.

insert into targetfixationdetail (tfdCompanyID, tfdFixationID, tfdTargetID, tfdDepartmentID, tfdAccountID, tfdFromDate, tfdToDate, tfdAmount, tfdRemarks) values
    (1, 1, 1, null, 1023, '2026-04-01', '2026-06-30', 350000.00, 'Workshop service charges'),
    (1, 1, 1, 2, 1020, '2026-04-01', '2026-06-30', 2500000.00, 'Domestic sales, Sales department'),
    (1, 1, 1, 4, 1022, '2026-04-01', '2026-06-30', 400000.00, 'Counter sales of spares');

-- Audit trail of the two domestic sales targets as first saved. The id column
-- numbers itself.

insert into atrailmark (companyid, userid, interfaceid, caption, headcode, editflag, savedat) values
    (1, 1, 2202, 'Target', 'TGT-DOM-Q1', 'N', '2026-03-20 10:15:00'),
    (1, 1, 2202, 'Target', 'TGT-DOM-Q2', 'N', '2026-03-20 10:22:00');
