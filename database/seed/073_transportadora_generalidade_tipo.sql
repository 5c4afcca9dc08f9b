-- The kinds of surcharge of the carriers' road tariffs and the levels each serves.
insert into dbo.transportadora_generalidade_tipo
  (id_transportadora_gen_tipo, ds_transpotadora_gen_tipo, tp_modelo, tp_trecho, tp_peso) values
  (1, 'TAXA DE DESPACHO', true, false, false),
  (2, 'GRIS', true, true, false),
  (3, 'PEDÁGIO', true, true, true),
  (4, 'TAXA DE ENTREGA', false, true, false),
  (5, 'TAXA DE COLETA', false, true, false),
  (6, 'TAXA POR FAIXA DE PESO', false, false, true);
