-- Printing manifests: the database-wide print flag ('N' free, 'S' a workstation is printing a
-- manifest) and the loading and unloading periods of a manifest, which the print reads.
alter table dbo.configuracao add column ctrl_rol varchar(1) not null default 'N' check (ctrl_rol in ('S', 'N'));

create table dbo.romaneio_carregamento (
  id_romaneio_carregamento  integer generated always as identity primary key,
  cod_grp_emp_origem        integer not null,
  numero_seq                integer not null,
  dt_inicio                 timestamp,
  dt_termino                timestamp,
  dt_inclusao               timestamp not null default localtimestamp(0),
  usua_inclusao             varchar(10),
  dt_chegada_efetiva        timestamp,  -- the vehicle at the dock and away from it, as typed with the period
  dt_saida_efetiva          timestamp,
  foreign key (cod_grp_emp_origem, numero_seq) references dbo.romaneio (cod_grp_emp_origem, numero_seq)
    on delete cascade
);
create index romaneio_carregamento_rol on dbo.romaneio_carregamento (cod_grp_emp_origem, numero_seq);

create table dbo.romaneio_descarregamento (
  id_romaneio_descarregamento  integer generated always as identity primary key,
  cod_grp_emp_origem           integer not null,
  numero_seq                   integer not null,
  dt_inicio                    timestamp,
  dt_termino                   timestamp,
  dt_inclusao                  timestamp not null default localtimestamp(0),
  usua_inclusao                varchar(10),
  dt_chegada_efetiva           timestamp,
  dt_saida_efetiva             timestamp,
  foreign key (cod_grp_emp_origem, numero_seq) references dbo.romaneio (cod_grp_emp_origem, numero_seq)
    on delete cascade
);
create index romaneio_descarregamento_rol on dbo.romaneio_descarregamento (cod_grp_emp_origem, numero_seq);

-- Each print of a manifest's papers, with who printed it.
create table dbo.romaneio_impressao (
  cod_grp_emp_origem  integer not null,
  numero_seq          integer not null,
  dh_impressao        timestamp not null default localtimestamp(0),
  usuario             varchar(10),
  foreign key (cod_grp_emp_origem, numero_seq) references dbo.romaneio (cod_grp_emp_origem, numero_seq)
    on delete cascade
);
create index romaneio_impressao_rol on dbo.romaneio_impressao (cod_grp_emp_origem, numero_seq);
