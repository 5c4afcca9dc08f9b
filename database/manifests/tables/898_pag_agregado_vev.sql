-- The load manifests of the VEV WEB system, as far as the drivers' pay reads them: per VEV branch
-- (vev.tbdgrupo) and number, the type, the status, driver, vehicle, times, odometer and the
-- operations planned and done. A manifest becoming "EFETUADO" creates its driver's pay
-- (id_sistema 2), as this system's liquidation does.
create table vev.tbdromaneiotipo (
  id_tpromaneio  integer primary key,
  ds_tpromaneio  varchar(50) not null
);

create table vev.tbdromaneiostatus (
  id_status  integer primary key,
  ds_status  varchar(20) not null
);

create table vev.tbdromaneio (
  id_grupo                 integer not null references vev.tbdgrupo (id_grupo),
  cd_romaneio              integer not null,
  id_tpromaneio            integer references vev.tbdromaneiotipo (id_tpromaneio),
  id_status                integer not null default 1 references vev.tbdromaneiostatus (id_status),
  cpf_motorista            varchar(11),
  placa                    varchar(8),
  dt_emissao               timestamp not null default localtimestamp(0),
  dt_chegada               timestamp,
  km_inicial               integer,
  km_final                 integer,
  tp_viagem                boolean not null default false,
  qt_operacoes             integer not null default 0,
  qt_operacoes_realizadas  integer not null default 0,
  primary key (id_grupo, cd_romaneio)
);
