-- What the commission side reads of a dispatch note: its service and its pick-up and delivery
-- cities.

-- The city of the ND's pick-up ("C") or delivery (any other side): the pick-up or delivery place
-- when the ND names one, else the sender's or recipient's city found by name and state.
create function dbo.cidade_lado_nd(grp integer, nd integer, lado varchar)
returns integer
language sql stable as $$
  select coalesce(case when $3 = 'C' then n.local_coleta_cod_cidade else n.local_entrega_cod_cidade end,
                  (select min(c.codigo) from dbo.cidade c
                    where dbo.normaliza(c.descricao) = dbo.normaliza(case when $3 = 'C' then n.rem_cidade else n.dest_cidade end)
                      and c.sig_estado = case when $3 = 'C' then n.rem_estado else n.dest_estado end))
    from dbo.nota_despacho n
   where n.cod_grupoempresa = $1 and n.numero_nd = $2
$$;

-- The name of the ND's service; empty when the ND names none.
create function dbo.getservicondext(cod_grupoempresa integer, numero_nd integer)
returns varchar(255)
language sql stable as $$
  select coalesce((select s.ds_servico from dbo.nota_despacho n join dbo.servico s on s.id_servico = n.ext_id_servico
                    where n.cod_grupoempresa = $1 and n.numero_nd = $2), '')::varchar(255)
$$;
