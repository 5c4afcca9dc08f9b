-- Confrete rules: which service a dispatch note switches to once it travels on an air waybill,
-- by the airline's carrier group, the waybill's tariff type, who pays the freight and the
-- emergency mark; and, per defined service, the route exceptions that switch it once more.

-- One rule per row. `tp_tarifa_cia`: G general, X express, E specific; `tp_frete`: C origin,
-- F destination, T third party. The rule applies to the note's current service
-- `id_servico_aux` and switches it to `id_servico` (a rule without it switches nothing yet).
create table dbo.confrete_servico (
  id_confrete_servico     serial primary key,
  id_grupotransportadora  integer not null
                          references dbo.grupo_transportadora (id_grupotransportadora),
  tp_tarifa_cia           varchar(1) not null default 'G',
  tp_frete                varchar(1) not null default 'C',
  tp_emergencia           boolean not null default false,
  id_servico_aux          integer not null references dbo.servico (id_servico),
  id_servico              integer references dbo.servico (id_servico),
  usuario_alteracao       varchar(15),
  dt_alteracao            timestamp,
  constraint confrete_servico_tp_tarifa_cia check (tp_tarifa_cia in ('G', 'X', 'E')),
  constraint confrete_servico_tp_frete check (tp_frete in ('C', 'F', 'T')),
  constraint confrete_servico_regra_unica
    unique (id_grupotransportadora, tp_tarifa_cia, tp_frete, tp_emergencia, id_servico_aux)
);
create index confrete_servico_id_servico_aux on dbo.confrete_servico (id_servico_aux);
create index confrete_servico_id_servico on dbo.confrete_servico (id_servico);

-- The route exceptions of a defined service (shared by every rule that defines it): a note from
-- `sig_origem` to `sig_destino` (on `via`; no via: any via) gets `id_servico`; with
-- `criterio_inverso` the route also applies from destination to origin. They go with their
-- service when it is deleted and are copied with its configuration.
create table dbo.confrete_servico_excecao (
  seq                  integer generated always as identity primary key,
  id_servico_confrete  integer not null references dbo.servico (id_servico) on delete cascade,
  sig_origem           varchar(3) not null references dbo.siglaaerea (sigla),
  sig_destino          varchar(3) not null references dbo.siglaaerea (sigla),
  id_servico           integer not null references dbo.servico (id_servico),
  via                  varchar(3) references dbo.malha_aerea_via (sig_via),
  criterio_inverso     boolean not null default false,
  usua_inclusao        varchar(15),
  dt_inclusao          timestamp not null default localtimestamp,
  constraint confrete_servico_excecao_rota_unica
    unique nulls not distinct (id_servico_confrete, sig_origem, sig_destino, via)
);
create index confrete_servico_excecao_id_servico on dbo.confrete_servico_excecao (id_servico);

comment on table dbo.confrete_servico is 'Confrete x Serviço';
comment on table dbo.confrete_servico_excecao is 'Exceção de Confrete x Serviço';
comment on column dbo.confrete_servico.id_confrete_servico is 'Código';
comment on column dbo.confrete_servico.id_grupotransportadora is 'Grupo de Transportadora';
comment on column dbo.confrete_servico.tp_tarifa_cia is 'Tipo de Tarifa';
comment on column dbo.confrete_servico.tp_frete is 'Tipo de Frete';
comment on column dbo.confrete_servico.tp_emergencia is 'Emergência';
comment on column dbo.confrete_servico.id_servico_aux is 'Serviço Auxiliar';
comment on column dbo.confrete_servico.id_servico is 'Serviço Definido';
comment on column dbo.confrete_servico_excecao.id_servico_confrete is 'Serviço Definido';
comment on column dbo.confrete_servico_excecao.sig_origem is 'Sigla Origem';
comment on column dbo.confrete_servico_excecao.sig_destino is 'Sigla Destino';
comment on column dbo.confrete_servico_excecao.id_servico is 'ID Serviço';
comment on column dbo.confrete_servico_excecao.via is 'Via';
comment on column dbo.confrete_servico_excecao.criterio_inverso is 'Aplicar Critério Inverso';
comment on constraint confrete_servico_tp_tarifa_cia on dbo.confrete_servico is
  'O tipo de tarifa da regra de confrete deve ser G (Geral), X (Expressa) ou E (Específica).';
comment on constraint confrete_servico_tp_frete on dbo.confrete_servico is
  'O tipo de frete da regra de confrete deve ser C (Origem), F (Destino) ou T (Terceiro).';
