-- The air waybills picked on one NOTFIS export screen, kept apart per screen (`selecao`, the
-- screen's own key) so that two clerks, or two screens of one clerk, never share a selection;
-- `qt_volumes` is the count the clerk typed for the waybill, -1 when none. Rows older than a day
-- are left-overs of screens that ended without exporting and are cleared by the next pick. A
-- waybill picked twice counts once, with the count typed last.
create table tempdb.auxawb (
  id                  bigint generated always as identity primary key,
  selecao             varchar(40) not null,
  sig_awb             varchar(20) not null,
  sig_transportadora  varchar(3) not null,
  cod_grupoempresa    integer not null,
  numero_nd           integer not null,
  qt_volumes          integer not null default -1,
  criado              timestamp not null default localtimestamp
);
create index auxawb_selecao on tempdb.auxawb (selecao, sig_transportadora, sig_awb);
create index auxawb_criado on tempdb.auxawb (criado);
create index awb_transportadora_data on dbo.awb (sig_transportadora, data_awb);
