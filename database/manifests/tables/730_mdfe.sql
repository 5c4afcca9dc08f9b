-- Electronic manifests of fiscal documents (MDF-e) of load manifests and of AWBs travelling by
-- road: the database prepares each one (its number and access key) and the web application
-- issues, closes and logs it. Situations: 1 prepared, 3 authorised, 9 closed, 4 cancelled.
create table dbo.mdfe (
  id_mdfe        integer generated always as identity primary key,
  cd_mdfe        varchar(44) not null unique check (cd_mdfe ~ '^\d{44}$'),
  cod_grupoempresa integer not null references dbo.grupoempresa (codigo),
  nr_mdfe        integer not null,
  serie          smallint not null default 1,
  id_situacao    integer not null default 1 check (id_situacao in (1, 3, 4, 9)),
  usua_inclusao  varchar(15),
  dt_inclusao    timestamp not null default localtimestamp(0),
  unique (cod_grupoempresa, serie, nr_mdfe)
);

-- The last MDF-e number taken per branch.
create table dbo.mdfe_numero (
  cod_grupoempresa  integer primary key references dbo.grupoempresa (codigo),
  ultimo_numero     integer not null default 0
);

create table dbo.mdfe_romaneio (
  id_mdfe             integer primary key references dbo.mdfe on delete cascade,
  cod_grp_emp_origem  integer not null,
  numero_seq          integer not null,
  foreign key (cod_grp_emp_origem, numero_seq) references dbo.romaneio (cod_grp_emp_origem, numero_seq)
    on delete cascade
);
create index mdfe_romaneio_rol on dbo.mdfe_romaneio (cod_grp_emp_origem, numero_seq);

create table dbo.mdfe_awb (
  id_mdfe             integer primary key references dbo.mdfe on delete cascade,
  sig_transportadora  varchar(3) not null,
  awb                 varchar(20) not null
);
create index mdfe_awb_awb on dbo.mdfe_awb (sig_transportadora, awb);

-- What happened to an MDF-e (issued, closed ...), as the web application records it; reason type
-- 24 marks the entries from which the MDF-e may be closed.
create table dbo.mdfe_motivo_log (
  id_log        integer generated always as identity primary key,
  id_mdfe       integer not null references dbo.mdfe on delete cascade,
  dt_hora       timestamp not null default localtimestamp(0),
  usuario       varchar(15),
  ds_motivo     varchar(255),
  observacao    varchar(1000),
  id_tp_motivo  integer
);
create index mdfe_motivo_log_mdfe on dbo.mdfe_motivo_log (id_mdfe);

-- The authorisations of a hired driver's freight on a manifest, given on the web application's
-- page (autorizaROL.asp); the manifest's values tab shows the last one.
create table dbo.autoriza_romaneio (
  id_autorizarol      integer generated always as identity primary key,
  cod_grp_emp_origem  integer not null,
  numero_seq          integer not null,
  ds_usuaautorizarol  varchar(15),
  dt_usuaautorizarol  timestamp not null default localtimestamp(0),
  vl_freteterceiro    numeric(19,4),
  tp_autorizado       varchar(1) check (tp_autorizado in ('S', 'N')),
  ds_comentarios      varchar(1000),
  foreign key (cod_grp_emp_origem, numero_seq) references dbo.romaneio (cod_grp_emp_origem, numero_seq)
    on delete cascade
);
create index autoriza_romaneio_rol on dbo.autoriza_romaneio (cod_grp_emp_origem, numero_seq);
