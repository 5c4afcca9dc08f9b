-- A CNPJ is 12 digits or upper-case letters followed by 2 check digits; its root, the first
-- eight of those characters, is shared by every establishment of one company.
create domain dbo.raiz_cnpj as varchar(8) check (value ~ '^[0-9A-Z]{8}$');
