-- What a class of vehicle means to the manifests: its load and cubic capacity, the values of an
-- operation, how many are available and its tare; and the general classes the classes group into.
create table dbo.veiculo_classificacao_geral (
  id_veiculo_class_geral  integer primary key,
  ds_veiculo_class_geral  varchar(50) not null
);

alter table dbo.veiculo_classificacao
  add column quant_capacidade        integer references dbo.capacidade (quantidade),
  add column veiculo_util            varchar(1) not null default 'N' check (veiculo_util in ('S', 'N')),
  add column quant_capacidade_cub    integer check (quant_capacidade_cub >= 0),
  add column vl_oper                 numeric(19,4),
  add column vl_oper_adic            numeric(19,4),
  add column qt_disponivel           integer check (qt_disponivel >= 0),
  add column id_veiculo_class_geral  integer references dbo.veiculo_classificacao_geral (id_veiculo_class_geral),
  add column quant_tara              integer check (quant_tara >= 0);
