-- How a supplier client names a recipient (its partner) on its documents: the trade name or
-- internal code the supplier uses for that recipient. A supplier with rows here names every
-- recipient so: delivering one of its dispatch notes to a recipient without a row asks the clerk
-- to register it.
create table dbo.cliente_fornecedor_parceiro (
  cod_cnpj_cpf_fornecedor  varchar(14) not null references dbo.cliente (codigo_cnpj_cpf) on delete cascade,
  fantasia                 varchar(60) not null,
  cod_cnpj_cpf_parceiro    varchar(14) not null references dbo.cliente (codigo_cnpj_cpf),
  tp_classificador         boolean not null default false,
  usuario                  varchar(10),
  dt_hora                  timestamp not null default localtimestamp,
  primary key (cod_cnpj_cpf_fornecedor, fantasia)
);
create index cliente_fornecedor_parceiro_parceiro
  on dbo.cliente_fornecedor_parceiro (cod_cnpj_cpf_fornecedor, cod_cnpj_cpf_parceiro);
select dbo.indexa_pesquisa('dbo.cliente_fornecedor_parceiro', 'cod_cnpj_cpf_fornecedor', 'fantasia',
                           'cod_cnpj_cpf_parceiro');
