-- Occurrence records of dispatch notes, with the record's status: a row whose status is not "E"
-- (resolved) blocks the note's delivery date. `cod_grupoempresa` repeats the note's group for
-- the manifest screen's check.
create view dbo.view_data_entrega_nd_ocorrencia as
select i.cod_grupoempresa_doc, i.cod_grupoempresa_doc as cod_grupoempresa, i.num_doc, i.tipo_doc,
       i.codigo_ocorr, r.status, r.cod_grp_emp_origem, r.numero_seq
  from dbo.romaneioitem i
  join dbo.romaneio r on r.cod_grp_emp_origem = i.cod_grp_emp_origem and r.numero_seq = i.numero_seq
 where r.tp_rol = 'O' and i.tipo_doc = 'E';
