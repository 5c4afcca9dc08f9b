-- Selections of the performance report screens, each for the one request that asks it: the
-- screens' filters arrive as parameters and the report reads the rows as its data. Periods
-- cover whole days (the last day up to 23:59:59).

-- Client performance: the client's notes of the period, cancelled ones and those of kinds "T"
-- and "M" left out. `todas_filiais` compares the eight-digit roots, else the whole CNPJ/CPF;
-- `somente_pagador` asks the matching party to be the payer ("C" sender, "F" recipient, "T" third
-- party); `emergencias` keeps notes with a hot-situation or emergency charge. One row per note,
-- with the texts of the registered occurrences of the manifest items carrying it and the kinds
-- of their manifests (both empty when there is none), so totals count each note once.
create function dbo.selecao_operacional_cliente(cnpj varchar, todas_filiais boolean, somente_pagador boolean,
                                                emergencias boolean, inicio date, fim date)
returns table (cod_grupoempresa integer, numero_nd integer, data_emissao timestamp, mes date, conteudo varchar,
               rem_siglaaerea varchar, dest_siglaaerea varchar, valor_tot_nota_fiscal numeric,
               valor_tot_frete_nd numeric, quant_tot_volume numeric, quant_tot_pesotaxado numeric,
               tarifa_valor numeric, tipo_nd_ctrc varchar, ext_data_entrega_realizada timestamp, rem_nome varchar,
               dest_nome varchar, ext_cod_ctrc varchar, ext_recebedor varchar, rem_cod_cnpj_cpf varchar,
               dest_cod_cnpj_cpf varchar, ter_cod_cnpj_cpf varchar, status varchar, texto varchar, tp_rol varchar)
language sql stable as $$
  with alvo as (select btrim(cnpj) as cnpj, left(btrim(cnpj), 8) as raiz)
  select nd.cod_grupoempresa, nd.numero_nd, nd.data_emissao, date_trunc('month', nd.data_emissao)::date,
         nd.conteudo::varchar, nd.rem_siglaaerea::varchar, nd.dest_siglaaerea::varchar, nd.valor_tot_nota_fiscal::numeric,
         nd.valor_tot_frete_nd::numeric, nd.quant_tot_volume::numeric, nd.quant_tot_pesotaxado::numeric,
         nd.tarifa_valor::numeric, nd.tipo_nd_ctrc::varchar, nd.ext_data_entrega_realizada::timestamp,
         nd.rem_nome::varchar, nd.dest_nome::varchar, nd.ext_cod_ctrc::varchar, nd.ext_recebedor::varchar,
         nd.rem_cod_cnpj_cpf::varchar, nd.dest_cod_cnpj_cpf::varchar, nd.ter_cod_cnpj_cpf::varchar,
         nd.status::varchar, oc.texto, oc.tp_rol
    from alvo, dbo.nota_despacho nd
    left join lateral (
      select string_agg(c.texto, ' / ' order by i.num_item)::varchar as texto,
             string_agg(r.tp_rol, ' / ' order by i.num_item)::varchar as tp_rol
        from dbo.romaneioitem i
        join dbo.codocorrencia c on c.codigo = i.codigo_ocorr
        left join dbo.romaneio r on r.cod_grp_emp_origem = i.cod_grp_emp_origem and r.numero_seq = i.numero_seq
       where i.tipo_doc = 'E' and i.cod_grupoempresa_doc = nd.cod_grupoempresa
         and i.num_doc = nd.numero_nd::varchar) oc on true
   where alvo.cnpj <> ''
     and nd.data_emissao >= inicio and nd.data_emissao < fim + 1
     and coalesce(nd.status, '') <> 'C' and coalesce(nd.tipo_nd_ctrc, '') not in ('T', 'M')
     and (not emergencias or coalesce(nd.hotsituation_valor, 0) <> 0 or coalesce(nd.emergencia_valor, 0) <> 0)
     and (   (case when todas_filiais then left(nd.rem_cod_cnpj_cpf, 8) = alvo.raiz else nd.rem_cod_cnpj_cpf = alvo.cnpj end
              and (not somente_pagador or nd.cif_fob = 'C'))
          or (case when todas_filiais then left(nd.dest_cod_cnpj_cpf, 8) = alvo.raiz else nd.dest_cod_cnpj_cpf = alvo.cnpj end
              and (not somente_pagador or nd.cif_fob = 'F'))
          or (case when todas_filiais then left(nd.ter_cod_cnpj_cpf, 8) = alvo.raiz else nd.ter_cod_cnpj_cpf = alvo.cnpj end
              and (not somente_pagador or nd.cif_fob = 'T')))
   order by 4, nd.data_emissao, nd.cod_grupoempresa, nd.numero_nd
$$;

-- Route performance: the notes of the period by origin and destination, cancelled ones and
-- kinds "T" and "M" left out; with a CNPJ/CPF, only those whose sender has its root.
create function dbo.selecao_performance_percurso(cnpj varchar, inicio date, fim date)
returns table (cod_grupoempresa integer, numero_nd integer, data_emissao timestamp, tipo_nd_ctrc varchar,
               conteudo varchar, rem_siglaaerea varchar, dest_siglaaerea varchar, valor_tot_nota_fiscal numeric,
               valor_tot_frete_nd numeric, quant_tot_volume numeric, quant_tot_pesotaxado numeric,
               tarifa_valor numeric, ext_data_entrega_realizada timestamp, ext_recebedor varchar,
               ext_cod_ctrc varchar, rem_cod_cnpj_cpf varchar, status varchar, rem_nome varchar, dest_nome varchar)
language sql stable as $$
  select nd.cod_grupoempresa, nd.numero_nd, nd.data_emissao, nd.tipo_nd_ctrc::varchar, nd.conteudo::varchar,
         coalesce(nd.rem_siglaaerea, '')::varchar, coalesce(nd.dest_siglaaerea, '')::varchar,
         nd.valor_tot_nota_fiscal::numeric, nd.valor_tot_frete_nd::numeric, nd.quant_tot_volume::numeric,
         nd.quant_tot_pesotaxado::numeric, nd.tarifa_valor::numeric, nd.ext_data_entrega_realizada::timestamp,
         nd.ext_recebedor::varchar, nd.ext_cod_ctrc::varchar, nd.rem_cod_cnpj_cpf::varchar, nd.status::varchar,
         nd.rem_nome::varchar, nd.dest_nome::varchar
    from dbo.nota_despacho nd
   where nd.data_emissao >= inicio and nd.data_emissao < fim + 1
     and coalesce(nd.status, '') <> 'C' and coalesce(nd.tipo_nd_ctrc, '') not in ('T', 'M')
     and (coalesce(btrim(cnpj), '') = '' or left(nd.rem_cod_cnpj_cpf, 8) = left(btrim(cnpj), 8))
   order by 6, 7, nd.data_emissao, nd.cod_grupoempresa, nd.numero_nd
$$;

-- Pick-ups and deliveries per agent: the notes of the period leaving from (pick-up) or arriving
-- at (delivery) the airport code, cancelled ones included. A note both leaving from and
-- arriving at the code appears in both parts.
create function dbo.selecao_coleta_entrega_agente(sigla varchar, inicio date, fim date)
returns table (servico varchar, cod_grupoempresa integer, numero_nd integer, sigla_grupoempresa varchar,
               tipo_tabela varchar, data_emissao timestamp, rem_siglaaerea varchar, rem_nome varchar,
               rem_endereco varchar, dest_siglaaerea varchar, dest_nome varchar, dest_endereco varchar,
               quant_tot_pesocubado numeric, quant_tot_pesotaxado numeric, redespacho_valor numeric,
               emergencia_valor numeric, valor_tot_frete_nd numeric, status varchar)
language sql stable as $$
  select p.servico, nd.cod_grupoempresa, nd.numero_nd, nd.sigla_grupoempresa::varchar, nd.tipo_tabela::varchar,
         nd.data_emissao, nd.rem_siglaaerea::varchar, nd.rem_nome::varchar, nd.rem_endereco::varchar,
         nd.dest_siglaaerea::varchar, nd.dest_nome::varchar, nd.dest_endereco::varchar,
         nd.quant_tot_pesocubado::numeric, nd.quant_tot_pesotaxado::numeric, nd.redespacho_valor::numeric,
         nd.emergencia_valor::numeric, nd.valor_tot_frete_nd::numeric, nd.status::varchar
    from dbo.nota_despacho nd
    cross join lateral (values ('COLETA'::varchar, nd.rem_siglaaerea), ('ENTREGA'::varchar, nd.dest_siglaaerea)) p (servico, sigla_parte)
   where nd.data_emissao >= inicio and nd.data_emissao < fim + 1
     and coalesce(p.sigla_parte, '') = coalesce(btrim(sigla), '')
   order by 1, nd.data_emissao, nd.cod_grupoempresa, nd.numero_nd
$$;

-- House documents on air waybills: the notes whose house number lies in the range, compared as
-- numbers.
create function dbo.selecao_cta_awb(inicio bigint, fim bigint)
returns table (ext_cod_house varchar, ext_cod_awb varchar, cod_grupoempresa integer, numero_nd integer,
               data_emissao timestamp, rem_nome varchar, dest_nome varchar, rem_siglaaerea varchar,
               dest_siglaaerea varchar, quant_tot_volume numeric, quant_tot_pesotaxado numeric)
language sql stable as $$
  select nd.ext_cod_house::varchar, nd.ext_cod_awb::varchar, nd.cod_grupoempresa, nd.numero_nd, nd.data_emissao,
         nd.rem_nome::varchar, nd.dest_nome::varchar, nd.rem_siglaaerea::varchar, nd.dest_siglaaerea::varchar,
         nd.quant_tot_volume::numeric, nd.quant_tot_pesotaxado::numeric
    from dbo.nota_despacho nd
   where btrim(nd.ext_cod_house) ~ '^[0-9]{1,18}$' and btrim(nd.ext_cod_house)::bigint between inicio and fim
   order by btrim(nd.ext_cod_house)::bigint, nd.cod_grupoempresa, nd.numero_nd
$$;

-- Seller x client performance: per seller and paying client (the party `CIF_FOB` names), the
-- notes, taxed weight and freight of the period: by the notes' issue (`opcao` "0") or by the
-- issue of the invoices that carry them ("1"; cancelled invoices and items left out, each item
-- matched to its invoice by number and company group). Seller 0 is every seller.
create function dbo.selecao_cliente_x_vendedor(opcao varchar, inicio date, fim date, vendedor integer)
returns table (cod_vendedor integer, nome_vendedor varchar, cod_cnpj_cpf varchar, nome_cliente varchar,
               nds bigint, peso numeric, frete numeric)
language sql stable as $$
  with notas as (
    select nd.cod_grupoempresa, nd.numero_nd, nd.quant_tot_pesotaxado, nd.valor_tot_frete_nd,
           case nd.cif_fob when 'C' then nd.rem_cod_cnpj_cpf when 'F' then nd.dest_cod_cnpj_cpf
                           when 'T' then nd.ter_cod_cnpj_cpf end as pagador
      from dbo.nota_despacho nd
     where opcao = '0' and nd.data_emissao >= inicio and nd.data_emissao < fim + 1 and coalesce(nd.status, '') <> 'C'
    union
    select nd.cod_grupoempresa, nd.numero_nd, nd.quant_tot_pesotaxado, nd.valor_tot_frete_nd,
           case nd.cif_fob when 'C' then nd.rem_cod_cnpj_cpf when 'F' then nd.dest_cod_cnpj_cpf
                           when 'T' then nd.ter_cod_cnpj_cpf end
      from dbo.fatura f
      join dbo.faturaitem i on i.cod_grupoempresa_fat = f.cod_grupoempresa and i.num_fat = f.numero_fat
                           and coalesce(i.status, '') <> 'C'
      join dbo.nota_despacho nd on nd.cod_grupoempresa = i.cod_grupoempresa and nd.numero_nd = i.num_nd
     where opcao = '1' and f.data_emissao >= inicio and f.data_emissao < fim + 1 and f.status_pcbi <> 'C')
  select v.codigo, v.nome::varchar, n.pagador::varchar, coalesce(c.nome, '')::varchar, count(*),
         coalesce(sum(n.quant_tot_pesotaxado), 0)::numeric, coalesce(sum(n.valor_tot_frete_nd), 0)::numeric
    from notas n
    join dbo.vendedor_cliente vc on vc.cod_cnpj_cpf = n.pagador
    join dbo.vendedor v on v.codigo = vc.cod_vendedor
    left join dbo.cliente c on c.codigo_cnpj_cpf = n.pagador
   where coalesce(vendedor, 0) = 0 or v.codigo = vendedor
   group by v.codigo, v.nome, n.pagador, c.nome
   order by v.nome, v.codigo, c.nome, n.pagador
$$;

-- Changes of dispatch notes: every change record of the period with its note, and the road
-- (CTRC) and house document numbers recorded in the same minute for the same note (seconds
-- ignored; empty when none). Stored under the request's web session, which must be the
-- caller's; answers how many rows were kept.
create function dbo.stored_guarda_selecao_alteracao_nd(sessao varchar, inicio date, fim date)
returns integer
language plpgsql volatile as $$
declare
  guardadas integer;
begin
  if coalesce(sessao, '') = '' or not dbo.sessao_web_propria(sessao) then
    raise exception 'Sessão web de outro usuário.' using errcode = '42501';
  end if;
  delete from tempdb.selecao_alteracao_nd s
   where s.id_sessao = sessao or s.dt_inclusao < localtimestamp - interval '1 day';
  insert into tempdb.selecao_alteracao_nd (id_sessao, seq, cod_grupoempresa, numero_nd, data_emissao, operador, cif_fob,
                                           rem_cod_cnpj_cpf, dest_cod_cnpj_cpf, ter_cod_cnpj_cpf, rem_nome, dest_nome,
                                           ter_nome, data_hora, cod_ctrc, cod_house)
  select sessao, row_number() over (order by a.data_hora, a.id), nd.cod_grupoempresa, nd.numero_nd, nd.data_emissao,
         nd.operador, nd.cif_fob, nd.rem_cod_cnpj_cpf, nd.dest_cod_cnpj_cpf, nd.ter_cod_cnpj_cpf, nd.rem_nome, nd.dest_nome,
         nd.ter_nome, a.data_hora,
         (select c.cod_ctrc from dbo.ctrc_seq c
           where c.cod_grupoempresa = a.cod_grupoempresa and c.numero_nd = a.numero_nd
             and date_trunc('minute', c.data_hora) = date_trunc('minute', a.data_hora)
           order by c.status, c.id limit 1),
         (select h.cod_house from dbo.house_seq h
           where h.cod_grupoempresa = a.cod_grupoempresa and h.numero_nd = a.numero_nd
             and date_trunc('minute', h.data_hora) = date_trunc('minute', a.data_hora)
           order by h.status, h.id limit 1)
    from dbo.nota_despacho_alteracoes a
    join dbo.nota_despacho nd on nd.cod_grupoempresa = a.cod_grupoempresa and nd.numero_nd = a.numero_nd
   where a.data_hora >= inicio and a.data_hora < fim + 1;
  get diagnostics guardadas = row_count;
  return guardadas;
end;
$$;

-- Six-month seller x client, first step: the invoiced notes of the span (invoices not cancelled
-- issued from the first day to the last, each item on its own invoice by number and company
-- group, its note, and the seller of each party when it has one), kept under the request's web
-- session, which must be the caller's. An invoice without items, or an item without its note,
-- still gives a row. Answers the rows kept.
create function dbo.stored_cria_tabela_vendedorxcliente_6meses(sessao varchar, inicio date, fim date)
returns integer
language plpgsql volatile as $$
declare
  guardadas integer;
begin
  if coalesce(sessao, '') = '' or not dbo.sessao_web_propria(sessao) then
    raise exception 'Sessão web de outro usuário.' using errcode = '42501';
  end if;
  delete from tempdb.vendedorxcliente_notas v where v.id_sessao = sessao or v.dt_inclusao < localtimestamp - interval '1 day';
  delete from tempdb.vendedorxcliente v where v.id_sessao = sessao or v.dt_inclusao < localtimestamp - interval '1 day';
  insert into tempdb.vendedorxcliente_notas (id_sessao, cod_grupoempresa, numero_nd, data_emissao, rem_cod_cnpj_cpf, rem_vend,
                                             dest_cod_cnpj_cpf, dest_vend, ter_cod_cnpj_cpf, ter_vend, valor_tot_nota_fiscal,
                                             quant_tot_pesotaxado, quant_tot_volume, valor_tot_frete_nd, tarifa_valor,
                                             advalorem_valor, taxas, cif_fob, numero_fat)
  select sessao, nd.cod_grupoempresa, nd.numero_nd, f.data_emissao, nd.rem_cod_cnpj_cpf, vr.cod_vendedor,
         nd.dest_cod_cnpj_cpf, vd.cod_vendedor, nd.ter_cod_cnpj_cpf, vt.cod_vendedor, nd.valor_tot_nota_fiscal,
         nd.quant_tot_pesotaxado, nd.quant_tot_volume, nd.valor_tot_frete_nd, nd.tarifa_valor, nd.advalorem_valor,
         coalesce(nd.coleta_valor, 0) + coalesce(nd.entrega_valor, 0) + coalesce(nd.despacho_valor, 0)
           + coalesce(nd.redespacho_valor, 0) + coalesce(nd.emergencia_valor, 0) + coalesce(nd.suframa_valor, 0)
           + coalesce(nd.outros_valor, 0) - coalesce(nd.desconto_valor, 0),
         nd.cif_fob, f.numero_fat
    from dbo.fatura f
    left join dbo.faturaitem i on i.cod_grupoempresa_fat = f.cod_grupoempresa and i.num_fat = f.numero_fat
                              and coalesce(i.status, '') <> 'C'
    left join dbo.nota_despacho nd on nd.cod_grupoempresa = i.cod_grupoempresa and nd.numero_nd = i.num_nd
    left join dbo.vendedor_cliente vr on vr.cod_cnpj_cpf = nd.rem_cod_cnpj_cpf
    left join dbo.vendedor_cliente vd on vd.cod_cnpj_cpf = nd.dest_cod_cnpj_cpf
    left join dbo.vendedor_cliente vt on vt.cod_cnpj_cpf = nd.ter_cod_cnpj_cpf
   where f.status_pcbi <> 'C' and f.data_emissao >= inicio and f.data_emissao < fim + 1;
  get diagnostics guardadas = row_count;
  return guardadas;
end;
$$;

-- Six-month seller x client, second step: per seller and client (each party of a note counts for
-- its own seller, once per note and party), the freight invoiced in each of the six months given
-- by their first and last days, from the rows the first step kept under the session. Answers
-- the report rows kept.
create function dbo.stored_cria_tab_rel_clientexvendedor_6meses(sessao varchar,
    mes1_i timestamp, mes1_f timestamp, mes2_i timestamp, mes2_f timestamp, mes3_i timestamp, mes3_f timestamp,
    mes4_i timestamp, mes4_f timestamp, mes5_i timestamp, mes5_f timestamp, mes6_i timestamp, mes6_f timestamp)
returns integer
language plpgsql volatile as $$
declare
  guardadas integer;
begin
  if coalesce(sessao, '') = '' or not dbo.sessao_web_propria(sessao) then
    raise exception 'Sessão web de outro usuário.' using errcode = '42501';
  end if;
  delete from tempdb.vendedorxcliente v where v.id_sessao = sessao;
  insert into tempdb.vendedorxcliente (id_sessao, cod_vendedor, nome_vendedor, cod_cnpj_cpf, nome_cliente, frete_mes1,
                                       frete_mes2, frete_mes3, frete_mes4, frete_mes5, frete_mes6)
  with partes as (
    select distinct n.cod_grupoempresa, n.numero_nd, n.numero_fat, n.data_emissao, n.valor_tot_frete_nd, p.cnpj, p.vendedor
      from tempdb.vendedorxcliente_notas n
     cross join lateral (values (n.rem_cod_cnpj_cpf, n.rem_vend), (n.dest_cod_cnpj_cpf, n.dest_vend),
                                (n.ter_cod_cnpj_cpf, n.ter_vend)) p (cnpj, vendedor)
     where n.id_sessao = sessao and p.vendedor is not null),
  dia as (select date_trunc('day', mes1_i) i1, date_trunc('day', mes1_f) + interval '1 day' f1,
                 date_trunc('day', mes2_i) i2, date_trunc('day', mes2_f) + interval '1 day' f2,
                 date_trunc('day', mes3_i) i3, date_trunc('day', mes3_f) + interval '1 day' f3,
                 date_trunc('day', mes4_i) i4, date_trunc('day', mes4_f) + interval '1 day' f4,
                 date_trunc('day', mes5_i) i5, date_trunc('day', mes5_f) + interval '1 day' f5,
                 date_trunc('day', mes6_i) i6, date_trunc('day', mes6_f) + interval '1 day' f6)
  select sessao, p.vendedor, v.nome, p.cnpj, c.nome,
         coalesce(sum(p.valor_tot_frete_nd) filter (where p.data_emissao >= d.i1 and p.data_emissao < d.f1), 0),
         coalesce(sum(p.valor_tot_frete_nd) filter (where p.data_emissao >= d.i2 and p.data_emissao < d.f2), 0),
         coalesce(sum(p.valor_tot_frete_nd) filter (where p.data_emissao >= d.i3 and p.data_emissao < d.f3), 0),
         coalesce(sum(p.valor_tot_frete_nd) filter (where p.data_emissao >= d.i4 and p.data_emissao < d.f4), 0),
         coalesce(sum(p.valor_tot_frete_nd) filter (where p.data_emissao >= d.i5 and p.data_emissao < d.f5), 0),
         coalesce(sum(p.valor_tot_frete_nd) filter (where p.data_emissao >= d.i6 and p.data_emissao < d.f6), 0)
    from partes p cross join dia d
    join dbo.vendedor v on v.codigo = p.vendedor
    left join dbo.cliente c on c.codigo_cnpj_cpf = p.cnpj
   group by p.vendedor, v.nome, p.cnpj, c.nome;
  get diagnostics guardadas = row_count;
  return guardadas;
end;
$$;
