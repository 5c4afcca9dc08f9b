-- The customer's invoices the Siemens cost-centre report counts (configuration).
create table dbo.fatura_centro_custo_siemens (
  numero_fat  integer primary key check (numero_fat > 0)
);
comment on table dbo.fatura_centro_custo_siemens is 'Faturas do relatório de centro de custo Siemens';
insert into dbo.fatura_centro_custo_siemens (numero_fat) values (34750), (34966), (35170);
