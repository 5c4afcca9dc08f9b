-- The delivery and occurrence reports.

-- STORED_FK_MODELOUSUA: whether a user exists ("SIM" or "NÃO") in the company group, or in any
-- group for group 0, with the name of the first one found.
create function dbo.stored_fk_modelousua(usuario varchar, cod_grupoempresa integer, out retorna varchar(3),
                                         out retnome varchar(60))
language sql stable as $$
  select dbo.simnao(u.usuario is not null), u.nome
    from (select 1) um
    left join lateral (select m.usuario, m.nome from dbo.modulousua m
                        where upper(m.usuario) = upper(btrim($1))
                          and (coalesce($2, 0) = 0 or m.cod_grupoempresa = $2)
                        order by m.cod_grupoempresa limit 1) u on true
$$;
