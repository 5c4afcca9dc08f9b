-- The cost centres of a retail customer and the apportionment of its invoices over them: for an
-- invoice, its NDs (copied when the header is saved) and, per ND, quantities of its NFs given to
-- the customer's cost centres with the customer's origin and destination codes.

-- The customer's own code of a client, the default origin (payer) and destination (recipient).
create table dbo.cliente_cc (
  codigo_cnpj_cpf  varchar(14) not null references dbo.cliente (codigo_cnpj_cpf) on delete cascade,
  cod_cc           varchar(3) not null,
  primary key (codigo_cnpj_cpf, cod_cc)
);

create table dbo.cea_centrocusto (
  codigo  integer primary key
);

create table dbo.cea_rateio_centrocusto_fatura (
  cod_grupoempresa_fat  integer not null,
  num_fatura            integer not null,
  letra                 varchar(1),
  data_emissao_fat      timestamp,
  cod_cnpj_cpf          varchar(14),
  ccusto_padrao         integer references dbo.cea_centrocusto (codigo),
  rateio_nd_nf          varchar(1) not null default 'F' check (rateio_nd_nf in ('D', 'F')),
  primary key (cod_grupoempresa_fat, num_fatura),
  foreign key (cod_grupoempresa_fat, num_fatura) references dbo.fatura (cod_grupoempresa, numero_fat) on delete cascade
);

create table dbo.cea_rateio_centrocusto_nd (
  cod_grupoempresa_fat  integer not null,
  num_fatura            integer not null,
  cod_grupoempresa      integer not null,
  num_nd                integer not null,
  origem                varchar(3),
  destino               varchar(3),
  tot_frete_nd          numeric(19,4) not null default 0,
  quant_transportada    integer not null default 0,
  primary key (cod_grupoempresa_fat, num_fatura, cod_grupoempresa, num_nd),
  foreign key (cod_grupoempresa_fat, num_fatura) references dbo.cea_rateio_centrocusto_fatura on delete cascade
);

create table dbo.cea_rateio_centrocusto_nf (
  cod_grupoempresa_fat  integer not null,
  num_fatura            integer not null,
  cod_grupoempresa      integer not null,
  num_nd                integer not null,
  sequencia             integer not null,
  num_nf                varchar(7) not null,
  origem                varchar(3) not null,
  destino               varchar(1) not null,
  cod_centrocusto       integer not null references dbo.cea_centrocusto (codigo),
  quantidade            integer not null check (quantidade > 0),
  primary key (cod_grupoempresa_fat, num_fatura, cod_grupoempresa, num_nd, sequencia),
  foreign key (cod_grupoempresa_fat, num_fatura, cod_grupoempresa, num_nd)
    references dbo.cea_rateio_centrocusto_nd on delete cascade
);
