-- The models of the client tariff tables of the four modes, keyed by client-group sigla and
-- model number: each names the standard cubage factor of its tables (kilograms per cubic metre,
-- as text: "167" air, "300" road) and how the taxed weight is found. Origins, destinations,
-- validities and weight bands hang below them. A group that has models cannot be deleted.
create table dbo.taraereamod (
  sig_grupocliente   varchar(3) not null references dbo.grupocliente (sigla),
  sequencia          integer not null,
  descricao_modelo   varchar(80) not null,
  padrao_cubagem     varchar(3) not null,
  desativar          varchar(1) not null default 'N' check (desativar in ('S', 'N')),
  peso_real          varchar(1) not null default 'N' check (peso_real in ('S', 'N')),
  peso_real_inverso  varchar(1) not null default 'N' check (peso_real_inverso in ('S', 'N')),
  arredonda_volume   boolean not null default false,
  aplica_qtpecas     boolean not null default false,
  primary key (sig_grupocliente, sequencia),
  constraint modelo_padrao_cubagem check (padrao_cubagem ~ '^[0-9]+$' and padrao_cubagem::integer > 0)
);

create table dbo.tarrodmod (like dbo.taraereamod including defaults including constraints,
  tp_class_veiculo   boolean not null default false,
  primary key (sig_grupocliente, sequencia)
);

create table dbo.tarexpressamod (like dbo.taraereamod including defaults including constraints,
  primary key (sig_grupocliente, sequencia)
);
alter table dbo.tarexpressamod alter column arredonda_volume set default true;

create table dbo.tarcorreiomod (like dbo.taraereamod including defaults including constraints,
  primary key (sig_grupocliente, sequencia)
);

alter table dbo.tarrodmod add foreign key (sig_grupocliente) references dbo.grupocliente (sigla);
alter table dbo.tarexpressamod add foreign key (sig_grupocliente) references dbo.grupocliente (sigla);
alter table dbo.tarcorreiomod add foreign key (sig_grupocliente) references dbo.grupocliente (sigla);
