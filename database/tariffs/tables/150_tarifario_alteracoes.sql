-- The history of every tariff table: one row per insertion, change or deletion, written by the
-- database in the transaction of the change (see tarifario.registra_alteracao_tarifario).
-- `tarifario` is the kind of tariff, three letters:
--   AER client air, ROD client road, EXP client express, COR client fractional,
--   GEN surcharge sets, AWB airline AWB, EMG miscellaneous-service, TRD carrier road.
-- `sig_grupocliente` keys the tariff table: the client-group sigla for client tariffs and
-- surcharges, the carrier sigla for airline and carrier tariffs; `seq_modelo` is the client
-- tariff model, or the carrier tariff code.
create table tarifario.tarifario_alteracoes (
  id                bigint generated always as identity primary key,
  tarifario         varchar(3) not null,
  tipo_iae          varchar(1) not null check (tipo_iae in ('I', 'A', 'E')),
  sig_grupocliente  varchar(3) not null,
  seq_modelo        integer,
  data_hora         timestamp(0) not null default localtimestamp(0),
  sig_origem        varchar(11),
  sig_destino       varchar(11),
  vigencia          date,
  usuario           varchar(10) not null,
  cod_grupoempresa  integer,
  observacao        varchar(500),
  id_motivo         integer,
  id_tp_motivo      integer
);

-- The viewer reads one kind and key at a time, newest first, a page at a time.
create index tarifario_alteracoes_tabela
  on tarifario.tarifario_alteracoes (tarifario, sig_grupocliente, data_hora desc, id desc);

comment on table tarifario.tarifario_alteracoes is 'Histórico de Alterações do Tarifário';
