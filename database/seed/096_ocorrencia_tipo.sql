-- A demo occurrence type, so that a clerk can register an occurrence on a note, a pick-up or an
-- AWB: the delivery difficulties, with the codes of an absent consignee and of an address not
-- found.
with tipo as (
  insert into dbo.ocorrencia_tipo (ds_tp_ocorr, aplica_em_nd, aplica_em_coleta, aplica_em_awb, usua_inclusao)
  values ('DIFICULDADE NA ENTREGA', true, true, true, 'ADMIN')
  returning id_tp_ocorr
)
insert into dbo.codocorrencia_tipo (cod_ocorrencia, id_tp_ocorr)
select c.codigo, t.id_tp_ocorr from tipo t cross join (values ('50'), ('51')) as c (codigo);
