-- The performance reports look a client's notes up by the root of any of its three parties'
-- CNPJ/CPF within a period of issue: the parties' indexes of the notes serve the root as a range
-- (dbo.cnpj_da_raiz), the period alone nota_despacho_recentes.
create index if not exists nota_despacho_alteracoes_data on dbo.nota_despacho_alteracoes (data_hora);

-- The change selection of a web report request, kept under the request's web session until
-- the report service reads it (rows left for more than a day are removed by the next request).
create table tempdb.selecao_alteracao_nd (
  id_sessao          varchar(100) not null,
  seq                integer not null,
  cod_grupoempresa   integer not null,
  numero_nd          integer not null,
  data_emissao       timestamp,
  operador           varchar(20),
  cif_fob            varchar(1),
  rem_cod_cnpj_cpf   varchar(14),
  dest_cod_cnpj_cpf  varchar(14),
  ter_cod_cnpj_cpf   varchar(14),
  rem_nome           varchar(100),
  dest_nome          varchar(100),
  ter_nome           varchar(100),
  data_hora          timestamp not null,
  cod_ctrc           integer,
  cod_house          integer,
  dt_inclusao        timestamp not null default localtimestamp,
  primary key (id_sessao, seq)
);
create index selecao_alteracao_nd_inclusao on tempdb.selecao_alteracao_nd (dt_inclusao);

-- The six-month seller x client report of a web request, kept under the request's web session
-- until the report service reads it: the span of invoices asked for, then the report rows per
-- seller and client (rows left for more than a day are removed by the next request).
create table tempdb.vendedorxcliente_periodo (
  id_sessao          varchar(100) primary key,
  inicio             date not null,
  fim                date not null,
  dt_inclusao        timestamp not null default localtimestamp
);
create index vendedorxcliente_periodo_inclusao on tempdb.vendedorxcliente_periodo (dt_inclusao);
create table tempdb.vendedorxcliente (
  id_sessao      varchar(100) not null,
  cod_vendedor   integer not null,
  nome_vendedor  varchar(50),
  cod_cnpj_cpf   varchar(14) not null,
  nome_cliente   varchar(100),
  frete_mes1     numeric(19,4) not null default 0,
  frete_mes2     numeric(19,4) not null default 0,
  frete_mes3     numeric(19,4) not null default 0,
  frete_mes4     numeric(19,4) not null default 0,
  frete_mes5     numeric(19,4) not null default 0,
  frete_mes6     numeric(19,4) not null default 0,
  dt_inclusao    timestamp not null default localtimestamp,
  primary key (id_sessao, cod_vendedor, cod_cnpj_cpf)
);
create index vendedorxcliente_inclusao on tempdb.vendedorxcliente (dt_inclusao);
