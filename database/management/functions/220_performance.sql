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
     and (   (case when todas_filiais then dbo.cnpj_da_raiz(nd.rem_cod_cnpj_cpf, alvo.raiz) else nd.rem_cod_cnpj_cpf = alvo.cnpj end
              and (not somente_pagador or nd.cif_fob = 'C'))
          or (case when todas_filiais then dbo.cnpj_da_raiz(nd.dest_cod_cnpj_cpf, alvo.raiz) else nd.dest_cod_cnpj_cpf = alvo.cnpj end
              and (not somente_pagador or nd.cif_fob = 'F'))
          or (case when todas_filiais then dbo.cnpj_da_raiz(nd.ter_cod_cnpj_cpf, alvo.raiz) else nd.ter_cod_cnpj_cpf = alvo.cnpj end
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
     and (coalesce(btrim(cnpj), '') = '' or dbo.cnpj_da_raiz(nd.rem_cod_cnpj_cpf, left(btrim(cnpj), 8)))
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

-- Six-month seller x client, first step: keeps the span of invoices asked for (from the first
-- day to the last) under the request's web session, which must be the caller's, and removes the
-- session's earlier report rows and any left for more than a day. Answers the rows kept (one).
create function dbo.stored_cria_tabela_vendedorxcliente_6meses(sessao varchar, inicio date, fim date)
returns integer
language plpgsql volatile as $$
begin
  if coalesce(sessao, '') = '' or not dbo.sessao_web_propria(sessao) then
    raise exception 'Sessão web de outro usuário.' using errcode = '42501';
  end if;
  delete from tempdb.vendedorxcliente_periodo v where v.id_sessao = sessao or v.dt_inclusao < localtimestamp - interval '1 day';
  delete from tempdb.vendedorxcliente v where v.id_sessao = sessao or v.dt_inclusao < localtimestamp - interval '1 day';
  insert into tempdb.vendedorxcliente_periodo (id_sessao, inicio, fim) values (sessao, inicio, fim);
  return 1;
end;
$$;

-- Six-month seller x client, second step: per seller and client, the freight of the notes
-- invoiced in each of the six months given by their first and last days, within the span the
-- first step kept under the session. Invoices not cancelled, each live item on its own invoice
-- by number and company group; each party of a note with a seller counts for that seller once
-- per note (a client that is two parties of one note counts once). One pass over the span's
-- invoices. Answers the report rows kept.
create function dbo.stored_cria_tab_rel_clientexvendedor_6meses(sessao varchar,
    mes1_i timestamp, mes1_f timestamp, mes2_i timestamp, mes2_f timestamp, mes3_i timestamp, mes3_f timestamp,
    mes4_i timestamp, mes4_f timestamp, mes5_i timestamp, mes5_f timestamp, mes6_i timestamp, mes6_f timestamp)
returns integer
language plpgsql volatile as $$
declare
  guardadas integer;
  i1 timestamp := date_trunc('day', mes1_i);  f1 timestamp := date_trunc('day', mes1_f) + interval '1 day';
  i2 timestamp := date_trunc('day', mes2_i);  f2 timestamp := date_trunc('day', mes2_f) + interval '1 day';
  i3 timestamp := date_trunc('day', mes3_i);  f3 timestamp := date_trunc('day', mes3_f) + interval '1 day';
  i4 timestamp := date_trunc('day', mes4_i);  f4 timestamp := date_trunc('day', mes4_f) + interval '1 day';
  i5 timestamp := date_trunc('day', mes5_i);  f5 timestamp := date_trunc('day', mes5_f) + interval '1 day';
  i6 timestamp := date_trunc('day', mes6_i);  f6 timestamp := date_trunc('day', mes6_f) + interval '1 day';
  desde date;
  ate date;
begin
  if coalesce(sessao, '') = '' or not dbo.sessao_web_propria(sessao) then
    raise exception 'Sessão web de outro usuário.' using errcode = '42501';
  end if;
  delete from tempdb.vendedorxcliente v where v.id_sessao = sessao;
  select p.inicio, p.fim into desde, ate from tempdb.vendedorxcliente_periodo p where p.id_sessao = sessao;
  if not found then
    return 0;
  end if;
  insert into tempdb.vendedorxcliente (id_sessao, cod_vendedor, nome_vendedor, cod_cnpj_cpf, nome_cliente, frete_mes1,
                                       frete_mes2, frete_mes3, frete_mes4, frete_mes5, frete_mes6)
  with somas as (
    select vc.cod_vendedor, p.cnpj,
           coalesce(sum(nd.valor_tot_frete_nd) filter (where f.data_emissao >= i1 and f.data_emissao < f1), 0) m1,
           coalesce(sum(nd.valor_tot_frete_nd) filter (where f.data_emissao >= i2 and f.data_emissao < f2), 0) m2,
           coalesce(sum(nd.valor_tot_frete_nd) filter (where f.data_emissao >= i3 and f.data_emissao < f3), 0) m3,
           coalesce(sum(nd.valor_tot_frete_nd) filter (where f.data_emissao >= i4 and f.data_emissao < f4), 0) m4,
           coalesce(sum(nd.valor_tot_frete_nd) filter (where f.data_emissao >= i5 and f.data_emissao < f5), 0) m5,
           coalesce(sum(nd.valor_tot_frete_nd) filter (where f.data_emissao >= i6 and f.data_emissao < f6), 0) m6
      from dbo.fatura f
      join dbo.faturaitem i on i.cod_grupoempresa_fat = f.cod_grupoempresa and i.num_fat = f.numero_fat
                           and coalesce(i.status, '') <> 'C'
      join dbo.nota_despacho nd on nd.cod_grupoempresa = i.cod_grupoempresa and nd.numero_nd = i.num_nd
     cross join lateral (values (nd.rem_cod_cnpj_cpf),
                                (case when nd.dest_cod_cnpj_cpf is distinct from nd.rem_cod_cnpj_cpf
                                      then nd.dest_cod_cnpj_cpf end),
                                (case when nd.ter_cod_cnpj_cpf is distinct from nd.rem_cod_cnpj_cpf
                                       and nd.ter_cod_cnpj_cpf is distinct from nd.dest_cod_cnpj_cpf
                                      then nd.ter_cod_cnpj_cpf end)) p (cnpj)
      join dbo.vendedor_cliente vc on vc.cod_cnpj_cpf = p.cnpj and vc.cod_vendedor is not null
     where f.status_pcbi <> 'C' and f.data_emissao >= desde and f.data_emissao < ate + 1
     group by vc.cod_vendedor, p.cnpj)
  select sessao, s.cod_vendedor, v.nome, s.cnpj, c.nome, s.m1, s.m2, s.m3, s.m4, s.m5, s.m6
    from somas s
    join dbo.vendedor v on v.codigo = s.cod_vendedor
    left join dbo.cliente c on c.codigo_cnpj_cpf = s.cnpj;
  get diagnostics guardadas = row_count;
  return guardadas;
end;
$$;
