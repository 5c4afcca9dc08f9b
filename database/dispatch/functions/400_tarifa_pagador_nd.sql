-- The tariff of the party that pays a dispatch note: which client group prices it in each tariff
-- kind, which tariff model and surcharge set of a group apply, and whether a sender ships
-- FOB-dirigido (a recipient-paid note priced with the sender's tariff).
--
-- A kind is "A" air (dbo.taraereamod), "R" road (dbo.tarrodmod), "C" fractional
-- (dbo.tarcorreiomod), "E" express (dbo.tarexpressamod); "G" is the surcharge sets
-- (dbo.generalidade). "000" stands for "no tariff of that kind"; "PAD" is the standard group.

-- The first active model (lowest sequence) of a client group in one tariff kind, with its cubage
-- standard; no row when the group has none.
create function dbo.modelo_tarifa_ativo(tipo varchar(1), grupo varchar(3))
returns table (sequencia integer, padrao_cubagem varchar(3))
language sql stable as $$
  select m.sequencia, m.padrao_cubagem
    from (select 'A' as tipo, sig_grupocliente, sequencia, padrao_cubagem, desativar from dbo.taraereamod
          union all
          select 'R', sig_grupocliente, sequencia, padrao_cubagem, desativar from dbo.tarrodmod
          union all
          select 'C', sig_grupocliente, sequencia, padrao_cubagem, desativar from dbo.tarcorreiomod
          union all
          select 'E', sig_grupocliente, sequencia, padrao_cubagem, desativar from dbo.tarexpressamod) m
   where m.tipo = upper(modelo_tarifa_ativo.tipo)
     and m.sig_grupocliente = upper(btrim(modelo_tarifa_ativo.grupo))
     and m.desativar = 'N'
   order by m.sequencia
   limit 1
$$;

-- The first active surcharge set of a client group that suits a tariff kind: sets charged by
-- road ("R") do not price air or express notes, sets charged by air ("A") do not price road
-- notes; fractional notes take any set. Sets with at least one validity come first, then by
-- their display order and sequence. No row when the group has none.
create function dbo.modelo_generalidade_ativo(grupo varchar(3), tipo_tarifa varchar(1))
returns integer
language sql stable as $$
  select g.sequencia
    from dbo.generalidade g
   where g.sig_grupocliente = upper(btrim(modelo_generalidade_ativo.grupo))
     and g.desativar = 'N'
     and case upper(coalesce(modelo_generalidade_ativo.tipo_tarifa, ''))
           when 'A' then g.tipo_tarifa <> 'R'
           when 'E' then g.tipo_tarifa <> 'R'
           when 'R' then g.tipo_tarifa <> 'A'
           else true
         end
   order by exists (select 1 from dbo.generalidadeitem i
                     where i.sig_grupocliente = g.sig_grupocliente and i.seq_generalidade = g.sequencia
                       and not i.desativar) desc,
            g.ordem nulls last, g.sequencia
   limit 1
$$;

-- Whether a client group has anything to price with in a kind ("G": an active surcharge set of
-- any charging basis; "L": an active tariff model of any of the four kinds).
create function dbo.grupo_tem_tarifa(tipo varchar(1), grupo varchar(3))
returns boolean
language sql stable as $$
  select case upper(tipo)
           when 'G' then exists (select 1 from dbo.generalidade g
                                  where g.sig_grupocliente = upper(btrim(grupo_tem_tarifa.grupo))
                                    and g.desativar = 'N')
           when 'L' then exists (select 1 from unnest(array['A', 'R', 'C', 'E']) k,
                                        dbo.modelo_tarifa_ativo(k, grupo_tem_tarifa.grupo))
           else exists (select 1 from dbo.modelo_tarifa_ativo(tipo, grupo_tem_tarifa.grupo))
         end
$$;

-- The group that prices a client in one kind: "000" when the client names "000" (or nothing);
-- the client's own group when that group has a tariff of the kind; otherwise the standard
-- group "PAD" when it has one; otherwise "000".
create function dbo.grupo_tarifa_cliente(tipo varchar(1), grupo varchar(3))
returns varchar(3)
language sql stable as $$
  select case
           when nullif(btrim(grupo), '') is null or btrim(grupo) = '000' then '000'
           when dbo.grupo_tem_tarifa(tipo, grupo) then upper(btrim(grupo))
           when dbo.grupo_tem_tarifa(tipo, 'PAD') then 'PAD'
           else '000'
         end::varchar(3)
$$;

-- The tariff groups of a client (the payer, or the sender of a FOB-dirigido note): per kind
-- air, road, fractional and express, its surcharge group and its alternative group (the group a
-- weight limit switches to), each resolved by dbo.grupo_tarifa_cliente, and whether its tariff
-- requires a cubage factor. `retorna` is "NÃO" when the client does not exist or has no tariff
-- in any of the four kinds (every group then "000"), "SIM" otherwise. `fob_dirigido` "S" says
-- the caller prices a recipient-paid note with this sender's tariff: the groups are the
-- sender's own in both cases.
create function dbo.stored_fk_cliente_tarifa_novo(cnpj_cpf varchar(14), fob_dirigido varchar(1),
                                                  out retorna varchar(3),
                                                  out retsig_grupoaerea varchar(3),
                                                  out retsig_gruporodoviario varchar(3),
                                                  out retsig_grupocorreio varchar(3),
                                                  out retsig_grupoexpressa varchar(3),
                                                  out retsig_grupogeneralidade varchar(3),
                                                  out retsig_grupoalternativa varchar(3),
                                                  out exige_fator_cubagem boolean)
language plpgsql stable as $$
declare
  c dbo.cliente%rowtype;
begin
  select * into c from dbo.cliente where codigo_cnpj_cpf = btrim(stored_fk_cliente_tarifa_novo.cnpj_cpf);
  if not found then
    retorna := 'NÃO';
    retsig_grupoaerea := '000';
    retsig_gruporodoviario := '000';
    retsig_grupocorreio := '000';
    retsig_grupoexpressa := '000';
    retsig_grupogeneralidade := '000';
    retsig_grupoalternativa := '000';
    exige_fator_cubagem := false;
    return;
  end if;
  retsig_grupoaerea := dbo.grupo_tarifa_cliente('A', c.sig_grupoaerea);
  retsig_gruporodoviario := dbo.grupo_tarifa_cliente('R', c.sig_gruporodoviario);
  retsig_grupocorreio := dbo.grupo_tarifa_cliente('C', c.sig_grupocorreio);
  retsig_grupoexpressa := dbo.grupo_tarifa_cliente('E', c.sig_grupoexpressa);
  retsig_grupogeneralidade := dbo.grupo_tarifa_cliente('G', c.sig_grupogeneralidade);
  retsig_grupoalternativa := dbo.grupo_tarifa_cliente('L', c.sig_grupoalternativa);
  exige_fator_cubagem := c.exige_fator_cubagem;
  retorna := dbo.simnao(retsig_grupoaerea <> '000' or retsig_gruporodoviario <> '000'
                        or retsig_grupocorreio <> '000' or retsig_grupoexpressa <> '000');
end;
$$;

-- The model a client group prices with in one table: `tipo` "A", "R", "C", "E" the group's first
-- active tariff model of that kind with its cubage standard; "G" the group's first active
-- surcharge set suiting the tariff kind `tipo_tarifa` (dbo.modelo_generalidade_ativo; no cubage
-- standard). `retorna` "NÃO" (model and standard null) when the group has no such table.
create function dbo.stored_fk_tarifa_check(tipo varchar(1), sig_grupocliente varchar(3), tipo_tarifa varchar(1),
                                           out retorna varchar(3), out retsequencia integer,
                                           out retpadraocubagem varchar(3))
language plpgsql stable as $$
begin
  if upper(coalesce(tipo, '')) = 'G' then
    retsequencia := dbo.modelo_generalidade_ativo(sig_grupocliente, tipo_tarifa);
  else
    select m.sequencia, m.padrao_cubagem into retsequencia, retpadraocubagem
      from dbo.modelo_tarifa_ativo(coalesce(tipo, ''), coalesce(sig_grupocliente, '')) m;
  end if;
  retorna := dbo.simnao(retsequencia is not null);
end;
$$;

-- Whether a sender ships FOB-dirigido (its notes paid by the recipient are priced with the
-- sender's tariff): `retorna` "SIM" when the client's fob_dirigido is "S", "NÃO" otherwise or
-- when there is no such client; `fob_dirigido_obrigatorio` whether the rule is compulsory.
create function dbo.stored_fk_cliente_tarifa_fob(cnpj_cpf varchar(14), out retorna varchar(3),
                                                 out fob_dirigido_obrigatorio boolean)
language sql stable as $$
  select dbo.simnao(coalesce(c.fob_dirigido = 'S', false)), coalesce(c.fob_dirigido_obrigatorio, false)
    from (select 1) as um
    left join dbo.cliente c on c.codigo_cnpj_cpf = btrim(stored_fk_cliente_tarifa_fob.cnpj_cpf)
$$;
