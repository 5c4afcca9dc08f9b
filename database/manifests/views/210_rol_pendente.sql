-- The manifests still in transit, with the driver's name and handset and the declared value of the
-- documents on each (one aggregate per manifest), for the pending tab of the manifest screen.
create view dbo.view_rol_pendente as
select r.cod_grp_emp_origem, r.numero_seq, r.emissao, m.nome, r.tp_oper, m.idnextel,
       coalesce((select sum(i.vl_declarado) from dbo.romaneioitem i
                  where i.cod_grp_emp_origem = r.cod_grp_emp_origem and i.numero_seq = r.numero_seq
                    and i.remanejar = 'N'), 0)::numeric(19,4) as vl_total_rol
  from dbo.romaneio r
  left join dbo.motorista m on m.cpf = r.cpf_motorista
 where r.status = 'L' and r.tp_rol <> 'O';
