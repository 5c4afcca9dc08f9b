-- Demo types of the typed extra values of a surcharge set; the last is kept for the freight
-- calculation only and is not offered on the surcharge screen.
insert into dbo.generalidade_tipo (id_gen_tipo, ds_gen_tipo, tp_modelo, tp_trecho, tp_peso) values
  (1, 'TAXA DE AGENDAMENTO', 1, 0, 0),
  (2, 'TAXA DE PALETIZACAO', 1, 0, 1),
  (3, 'TAXA DE ARMAZENAGEM POR DIA', 1, 0, 1),
  (4, 'TAXA DE TRANSBORDO', 1, 1, 0),
  (5, 'AJUSTE DE CALCULO INTERNO', 0, 0, 0);
