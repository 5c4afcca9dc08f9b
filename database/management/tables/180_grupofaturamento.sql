-- Billing groups: the bands in which management compares the invoices of its clients. A client
-- belongs to at most one group.
create table dbo.grupofaturamento (
  cod_grupo_faturamento  integer primary key check (cod_grupo_faturamento > 0),
  ds_grupofaturamento    varchar(60) not null
);

alter table dbo.cliente add column cod_grupo_faturamento integer references dbo.grupofaturamento (cod_grupo_faturamento);
