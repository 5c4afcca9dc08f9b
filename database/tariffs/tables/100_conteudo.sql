-- Goods contents and packagings that shipments declare, the packagings allowed for each
-- content, and what each client ships: its contents (with their per-client requirements) and
-- the packagings it uses for each. The EXIBE_ flags say on which documents an entry is offered.
create table dbo.conteudo (
  id_conteudo             serial primary key,
  ds_conteudo             varchar(20) not null,
  exibe_awb               boolean not null default false,
  exibe_nd                boolean not null default false,
  exibe_coleta            boolean not null default false,
  tp_produto_perigoso     boolean not null default false,
  tp_inativo              boolean not null default false,
  tp_exige_nf             boolean not null default false,
  tp_naopermite_unitizar  boolean not null default false,
  dt_inclusao             timestamp not null default localtimestamp,
  usua_inclusao           varchar(15),
  dt_alteracao            timestamp,
  usua_alteracao          varchar(15)
);
-- The screens find a content by its description.
create unique index conteudo_ds_conteudo on dbo.conteudo (upper(ds_conteudo));
select dbo.indexa_pesquisa('dbo.conteudo', 'ds_conteudo');

create table dbo.embalagem (
  id_embalagem                      serial primary key,
  ds_embalagem                      varchar(20) not null,
  ds_embalagem_ing                  varchar(20),
  exibe_awb                         boolean not null default false,
  exibe_nd                          boolean not null default false,
  exibe_coleta                      boolean not null default false,
  exige_lacre_ao_fechar_unitizador  boolean not null default false,
  valor                             double precision,
  capacidade_kg                     double precision,
  capacidade_m3                     double precision
);
create unique index embalagem_ds_embalagem on dbo.embalagem (upper(ds_embalagem));
select dbo.indexa_pesquisa('dbo.embalagem', 'ds_embalagem');

create table dbo.conteudo_embalagem (
  id_conteudo   integer not null references dbo.conteudo (id_conteudo) on delete cascade,
  id_embalagem  integer not null references dbo.embalagem (id_embalagem),
  primary key (id_conteudo, id_embalagem)
);

create table dbo.cliente_conteudo (
  cod_cnpj_cpf          varchar(14) not null references dbo.cliente (codigo_cnpj_cpf) on delete cascade,
  id_conteudo           integer not null references dbo.conteudo (id_conteudo),
  exige_nf              boolean not null default false,
  exige_docto_diversos  boolean not null default false,
  exige_cubagem         boolean not null default false,
  primary key (cod_cnpj_cpf, id_conteudo)
);

-- A packaging is linked to a content the client already has.
create table dbo.cliente_conteudo_embalagem (
  cod_cnpj_cpf  varchar(14) not null,
  id_conteudo   integer not null,
  id_embalagem  integer not null references dbo.embalagem (id_embalagem),
  primary key (cod_cnpj_cpf, id_conteudo, id_embalagem),
  foreign key (cod_cnpj_cpf, id_conteudo) references dbo.cliente_conteudo (cod_cnpj_cpf, id_conteudo)
    on delete cascade
);
