-- The electronic side of a waybill: its notes authorised for the CT-e issue.

-- Queues the CT-e of every note of the waybill that has neither an authorised CT-e nor a request
-- waiting (air modal): the web application issues them.
create function dbo.stored_awb_autorizar(sig varchar(3), awb varchar(20))
returns void
language sql as $$
  insert into dbo.cte_job (cod_grupoempresa, numero_nd, id_usuario, tp_modal)
  select i.cod_grupoempresa, i.numero_nd,
         (select u.id_usuario from dbo.modulousua u join dbo.identidade_sessao() s
             on s.cod_grupoempresa = u.cod_grupoempresa and s.usuario = u.usuario),
         '02'
    from dbo.awb_nds i
   where i.sig_transportadora = upper(btrim($1)) and i.sig_awb = btrim($2)
     and not exists (select 1 from dbo.cte c where c.cod_grupoempresa = i.cod_grupoempresa and c.numero_nd = i.numero_nd
                        and c.status = 100)
     and not exists (select 1 from dbo.cte_job j where j.cod_grupoempresa = i.cod_grupoempresa
                        and j.numero_nd = i.numero_nd and j.dt_processado is null)
$$;
