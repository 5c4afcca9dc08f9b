-- An invoice's classification written in one call: the old one removed, the new one (with a
-- cost centre) written and the save audited together, so a refused classification leaves the
-- stored one as it was.
create function dbo.grava_classificacao_fatura(grupo integer, numero integer, status varchar, id_cc_fat integer,
                                               operacao integer, servico integer, localidade integer,
                                               periodo integer, ordem integer)
returns void
language plpgsql as $$
begin
  perform dbo.stored_iae_fatura_centro_de_custo_operacao('X', grupo, numero, null);
  perform dbo.stored_iae_fatura_centro_de_custo_operacao_servico('X', grupo, numero, null, null, null, null);
  if id_cc_fat is not null then
    perform dbo.stored_iae_fatura_centro_de_custo_operacao('I', grupo, numero, operacao);
    perform dbo.stored_iae_fatura_centro_de_custo_operacao_servico('I', grupo, numero, operacao, servico, localidade, periodo);
  end if;
  if coalesce(status, '') <> 'C' then
    perform dbo.stored_faturamento_cc_oc_auditoria(grupo, numero, operacao, servico, localidade, periodo, ordem,
                                                   coalesce(id_cc_fat, 0), null);
  end if;
end $$;

-- The choice lists of an invoice's classification, as the "CC/OC" tab shows them: items
-- "description - id" (orders "number [ id ]") in the order listed.

-- The operations of an invoicing cost centre.
create function dbo.cc_itens_operacoes(id_cc_fat integer)
returns table (item text, ordem bigint)
language sql stable as $$
  select o.ds_cc_oper || ' - ' || o.id_cc_oper, row_number() over (order by o.id_cc_oper)
    from dbo.centro_de_custo_faturamento_operacao fo
    join dbo.centro_de_custo_operacao o on o.id_cc_oper = fo.id_cc_oper
   where fo.id_cc_fat = $1
$$;

-- The active services of an operation kept to the client's CNPJ root; without any, those kept to
-- no client at all.
create function dbo.cc_itens_servicos(id_cc_oper integer, cnpj varchar)
returns table (item text, ordem bigint)
language sql stable as $$
  with ativos as (
    select s.id_cc_servico, s.ds_cc_servico,
           exists (select 1 from dbo.centro_de_custo_servico_cliente c
                    where c.id_cc_servico = s.id_cc_servico and left(c.cd_cnpj_cpf, 8) = left($2, 8)) as do_cliente,
           not exists (select 1 from dbo.centro_de_custo_servico_cliente c where c.id_cc_servico = s.id_cc_servico) as livre
      from dbo.centro_de_custo_servico s
      join dbo.centro_de_custo_servico_operacao so on so.id_cc_servico = s.id_cc_servico
     where so.id_cc_oper = $1 and not s.inativo
  )
  select a.ds_cc_servico || ' - ' || a.id_cc_servico, row_number() over (order by a.ds_cc_servico, a.id_cc_servico)
    from ativos a
   where a.do_cliente or (a.livre and not exists (select 1 from ativos d where d.do_cliente))
$$;

-- The localities of a service linked to clients of the CNPJ root.
create function dbo.cc_itens_localidades(id_cc_servico integer, cnpj varchar)
returns table (item text, ordem bigint)
language sql stable as $$
  select x.item, row_number() over (order by x.item)
    from (select distinct l.ds_cc_loc || ' - ' || l.id_cc_loc as item
            from dbo.centro_de_custo_servico_localidade sl
            join dbo.centro_de_custo_localidade l on l.id_cc_loc = sl.id_cc_loc
           where sl.id_cc_servico = $1 and left(sl.cd_cnpj_cpf, 8) = left($2, 8)) x
$$;

-- The invoicing periods of the client: the active ones offered on an invoice, and the invoice's own.
create function dbo.cc_itens_periodos(cnpj varchar, id_cc_periodo integer)
returns table (item text, ordem bigint)
language sql stable as $$
  select p.ds_cc_periodo || ' - ' || p.id_cc_periodo, row_number() over (order by p.id_cc_periodo desc)
    from dbo.centro_de_custo_faturamento_periodo p
    join dbo.centro_de_custo_faturamento_periodo_cliente c on c.id_cc_periodo = p.id_cc_periodo and c.cd_cnpj_cpf = $1
   where (not p.inativo and p.tp_faturamento) or p.id_cc_periodo = $2
$$;

-- The active orders linked to (centre, operation, service, locality), and the invoice's own.
create function dbo.cc_itens_ordens(id_cc_fat integer, id_cc_oper integer, id_cc_servico integer, id_cc_loc integer,
                                    id_oc integer)
returns table (item text, ordem bigint)
language sql stable as $$
  select x.item, row_number() over (order by x.item)
    from (select v.nr_oc || ' [ ' || v.id_oc || ' ]' as item
            from dbo.view_centro_de_custo_faturamento_ordem_de_compra_vinculo v
           where v.id_cc_fat = $1 and v.id_cc_oper = $2 and v.id_cc_servico = $3 and v.id_cc_loc = $4
             and (not v.inativa or v.id_oc = $5)
          union
          select o.nr_oc || ' [ ' || o.id_oc || ' ]' from dbo.centro_de_custo_ordem_de_compra o where o.id_oc = $5) x
$$;

-- What the "CC/OC" tab shows of an invoice, read at once: the centre's description and the last
-- batch holding the invoice, then, for an invoice with a centre, its stored choices and their
-- lists, and the value rule of its service and locality. One row per item: the list it belongs
-- to, the item, its place; the rule's type is the item of "REGRA" and its value `valor`.
create function dbo.classificacao_fatura(grupo integer, numero integer, cnpj varchar, id_cc_fat integer,
                                         id_oc integer, emissao varchar)
returns table (lista text, item text, ordem bigint, valor numeric)
language sql stable as $$
  with escolha as (
    select fo.id_cc_oper, o.ds_cc_oper || ' - ' || o.id_cc_oper as operacao,
           fs.id_cc_servico, s.ds_cc_servico || ' - ' || s.id_cc_servico as servico,
           fs.id_cc_loc, l.ds_cc_loc || ' - ' || l.id_cc_loc as localidade,
           coalesce(fs.id_cc_periodo, 0) as id_cc_periodo
      from (select 1) um
      left join dbo.fatura_centro_de_custo_operacao fo on fo.cod_grupoempresa = $1 and fo.numero_fat = $2
      left join dbo.centro_de_custo_operacao o on o.id_cc_oper = fo.id_cc_oper
      left join dbo.fatura_centro_de_custo_operacao_servico fs on fs.cod_grupoempresa = $1 and fs.numero_fat = $2
      left join dbo.centro_de_custo_servico s on s.id_cc_servico = fs.id_cc_servico
      left join dbo.centro_de_custo_localidade l on l.id_cc_loc = fs.id_cc_loc
     where $4 is not null
     limit 1
  )
  select 'DESCRICAO', c.ds_cc_fat::text, 1::bigint, null::numeric
    from dbo.centro_de_custo_faturamento c where c.id_cc_fat = $4
  union all
  select 'LOTE', max(i.id_faturacc)::text, 1, null
    from dbo.fatura_cc_item i where i.cod_grupoempresafat = $1 and i.numero_fat = $2 having max(i.id_faturacc) is not null
  union all
  select 'OPERACOES', x.item, x.ordem, null from dbo.cc_itens_operacoes($4) x where $4 is not null
  union all
  select 'OPERACAO', e.operacao, 1, null from escolha e where e.operacao is not null
  union all
  select 'SERVICOS', x.item, x.ordem, null from escolha e, dbo.cc_itens_servicos(e.id_cc_oper, $3) x
   where e.operacao is not null
  union all
  select 'SERVICO', e.servico, 1, null from escolha e where e.servico is not null
  union all
  select 'LOCALIDADES', x.item, x.ordem, null from escolha e, dbo.cc_itens_localidades(coalesce(e.id_cc_servico, 0), $3) x
   where e.operacao is not null
  union all
  select 'LOCALIDADE', e.localidade, 1, null from escolha e where e.localidade is not null
  union all
  select 'PERIODOS', x.item, x.ordem, null from escolha e, dbo.cc_itens_periodos($3, e.id_cc_periodo) x
  union all
  select 'PERIODO', e.id_cc_periodo::text, 1, null from escolha e
  union all
  select 'ORDENS', x.item, x.ordem, null
    from escolha e, dbo.cc_itens_ordens($4, coalesce(e.id_cc_oper, 0), coalesce(e.id_cc_servico, 0), coalesce(e.id_cc_loc, 0), $5) x
   where $5 is not null
  union all
  select 'ORDEM', o.nr_oc || ' [ ' || o.id_oc || ' ]', 1, null
    from escolha e, dbo.centro_de_custo_ordem_de_compra o where o.id_oc = $5
  union all
  select 'REGRA', r.tp_fixo::text, 1, r.vl_fixo
    from escolha e, dbo.getccfatservicovalorfixo($3, coalesce(e.id_cc_servico, 0), coalesce(e.id_cc_loc, 0), $6) r
$$;
