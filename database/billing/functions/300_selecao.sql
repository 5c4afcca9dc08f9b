-- The unbilled-ND listing of the billing desk.

-- The delivered NDs (status "E") of a period that no live invoice item holds, that are neither
-- cancelled nor courtesies, with their payer, under the screen's filters; with
-- f_incluir_prefatura also those held only by a pre-invoice. A filter left null
-- (or "T" for the two three-way ones, empty text for the airports) filters nothing. `cnpj` of
-- 8 characters is a CNPJ root and matches every establishment of the company. With the
-- arrays f_grupos and f_numeros (an imported ND list, pairwise) only those NDs are listed.
create function dbo.nd_nao_faturadas(f_dt_ini date, f_dt_fim date, f_cnpj varchar, f_cod_grupoempresa integer,
  f_usuario varchar, f_modal varchar, f_sig_grupocliente varchar, f_recalc varchar, f_preemissao varchar,
  f_sig_origem varchar, f_sig_destino varchar, f_numero_nd integer, f_incluir_prefatura boolean default false,
  f_numeros_nd integer[] default null, f_grupos integer[] default null, f_numeros integer[] default null)
returns table (nd dbo.nota_despacho, pagador varchar(14))
language sql stable as $$
  select n, p.pagador
    from dbo.nota_despacho n
    cross join lateral (select case n.cif_fob when 'C' then n.rem_cod_cnpj_cpf when 'F' then n.dest_cod_cnpj_cpf
                                              when 'T' then n.ter_cod_cnpj_cpf end::varchar(14) as pagador) p
   where n.status = 'E'
     and n.data_emissao >= f_dt_ini and n.data_emissao < f_dt_fim + 1
     and coalesce(n.cortesia, 'N') <> 'S'
     and not exists (select 1 from dbo.faturaitem i
                       where i.cod_grupoempresa = n.cod_grupoempresa and i.num_nd = n.numero_nd
                         and coalesce(i.status, '') <> 'C'
                         and not (coalesce(f_incluir_prefatura, false)
                                  and exists (select 1 from dbo.fatura f where f.cod_grupoempresa = i.cod_grupoempresa_fat
                                                 and f.numero_fat = i.num_fat and f.pre_fatura = 'S')))
     and (nullif(btrim(f_cnpj), '') is null
          or (length(btrim(f_cnpj)) = 8 and left(p.pagador, 8) = btrim(f_cnpj))
          or p.pagador = btrim(f_cnpj))
     and (f_cod_grupoempresa is null or n.cod_grupoempresa = f_cod_grupoempresa)
     and (nullif(btrim(f_usuario), '') is null
          or exists (select 1 from dbo.cliente_faturista f where left(f.codigo_cnpj_cpf, 8) = left(p.pagador, 8)
                        and upper(f.usuario) = upper(btrim(f_usuario))))
     and (nullif(btrim(f_modal), '') is null or n.tipo_tabela = upper(left(btrim(f_modal), 1)))
     and (nullif(btrim(f_sig_grupocliente), '') is null
          or exists (select 1 from dbo.grupocliente_cliente g where g.sig_grupocliente = upper(btrim(f_sig_grupocliente))
                        and g.codigo_cnpj_cpf = p.pagador))
     and (coalesce(f_recalc, 'T') = 'T' or (f_recalc = 'S') = (coalesce(n.tag, '') = '1'))
     and (coalesce(f_preemissao, 'T') = 'T' or (f_preemissao = 'S') = (coalesce(n.preemissao, 'N') = 'S'))
     and (coalesce(btrim(f_sig_origem), '') = '' or n.rem_siglaaerea = upper(btrim(f_sig_origem)))
     and (coalesce(btrim(f_sig_destino), '') = '' or n.dest_siglaaerea = upper(btrim(f_sig_destino)))
     and (coalesce(f_numero_nd, 0) = 0 or n.numero_nd = f_numero_nd)
     and (f_numeros_nd is null or n.numero_nd = any (f_numeros_nd))
     and (f_grupos is null
          or exists (select 1 from unnest(f_grupos, f_numeros) k (g, x) where k.g = n.cod_grupoempresa and k.x = n.numero_nd))
$$;

-- The ND list a screen imported (pg_temp.ndspresel, its rows of id_tela): every line that reads
-- as a document key "group-number" (blanks around either allowed), each ND once. Nothing when
-- the screen has no list.
create function dbo.lista_nds_tela(tela integer, out grupos integer[], out numeros integer[])
language plpgsql stable as $$
begin
  if tela is null or to_regclass('pg_temp.ndspresel') is null then
    return;
  end if;
  select array_agg(k.g order by k.g, k.x), array_agg(k.x order by k.g, k.x) into grupos, numeros
    from (select distinct m[1]::integer as g, m[2]::integer as x
            from pg_temp.ndspresel p
           cross join lateral regexp_match(p.campo, '^\s*([0-9]{1,9})\s*-\s*([0-9]{1,9})\s*$') m
           where p.id_tela = tela) k;
end;
$$;

-- Replaces the screen's imported ND list with these lines, in their order (one statement, so a
-- line too long for the list refuses the whole list and leaves the old one).
create function dbo.grava_lista_nds_tela(tela integer, linhas text[])
returns integer
language plpgsql as $$
declare
  gravadas integer;
begin
  perform dbo.prepara_sessao_faturamento();
  delete from pg_temp.ndspresel p where p.id_tela = tela;
  if exists (select 1 from unnest(linhas) l where length(l) > 50) then
    raise exception 'Linha com mais de 50 caracteres na lista de NDs.';
  end if;
  insert into pg_temp.ndspresel (id_tela, campo)
  select tela, l from unnest(linhas) with ordinality u (l, o) where btrim(l) <> '' order by o;
  get diagnostics gravadas = row_count;
  return gravadas;
end;
$$;

-- The cost centre an ND is billed under, as its client names it: the centre of the purchase
-- order the ND carries (its order numbers against the payer's root's purchase orders), by the
-- client's name for that centre's service (ds_cc_cliente) or else the centre's own name. Null
-- when no order of the ND is linked to a centre.
create function dbo.centro_custo_da_nd(grupo integer, numero integer, pagador varchar)
returns varchar(255)
language sql stable as $$
  select left(coalesce(nullif(btrim(sc.ds_cc_cliente), ''), f.ds_cc_fat), 255)
    from dbo.nota_despacho_pedido p
    join dbo.centro_de_custo_ordem_de_compra o
      on upper(btrim(o.nr_oc)) = upper(btrim(p.nr_pedido)) and left(o.codigo_cnpj_cpf, 8) = left(pagador, 8) and not o.inativa
    join dbo.centro_de_custo_ordem_de_compra_vinculo v on v.id_oc = o.id_oc
    join dbo.centro_de_custo_faturamento f on f.id_cc_fat = v.id_cc_fat
    left join dbo.centro_de_custo_servico_cliente sc
      on sc.id_cc_servico = v.id_cc_servico and sc.cd_cnpj_cpf = left(pagador, 14) and not sc.tp_inativo
   where p.cod_grupoempresa = grupo and p.numero_nd = numero
   order by p.sequencia_pedido, o.id_oc, v.id_cc_fat
   limit 1
$$;

-- The listing of the unbilled-ND screen. tipo 1: one row per payer (name, CNPJ, count, freight
-- total, its two billing clerks and its billing periodicity). tipo 2 with tbltemp: the NDs
-- themselves written into the session table auxndnaofaturada (shaped as
-- dbo.template_ndnaofaturada) under the screen's id_tela, nothing returned; with numero_nd only
-- that ND's row of the screen is replaced. Without dates (both null) the NDs named by numero_nd or
-- numeros_nd are added to the screen's rows whatever their issue date, after the rows already
-- there, each ND once; infcc, when given, is written as their cost centre (the DHL tie hands its
-- pre-invoice number this way).
create function dbo.stored_rel_nd_grupocliente_nd_x_fatura(tipo integer, dt_ini varchar, dt_fim varchar,
  cnpj varchar(80) default null, cod_grupoempresa integer default null, usuario varchar(10) default null,
  modal varchar(1) default null, sig_grupocliente varchar(3) default null, recalc varchar(1) default null,
  preemissao varchar(1) default null, sig_origem varchar(3) default '', sig_destino varchar(3) default '',
  incluir_prefatura boolean default false, numero_nd integer default 0, tbltemp boolean default false,
  id_tela integer default null, infcc varchar(255) default null, numeros_nd integer[] default null,
  f_grupos integer[] default null, f_numeros integer[] default null)
returns table (nome_pagador varchar(40), cnpj_pagador varchar(14), qtde integer, tot_frete numeric(19,4),
               dsfaturista1 varchar(10), dsfaturista2 varchar(10), periodicidade varchar(15))
language plpgsql as $$
declare
  inicio date := to_date(dt_ini, 'DD/MM/YYYY');
  fim date := to_date(dt_fim, 'DD/MM/YYYY');
  avulsas boolean := false;
  ultima integer := 0;
  lista record;
begin
  -- The screen's imported ND list, when it has one, narrows the listing to its NDs.
  select * into lista from dbo.lista_nds_tela(id_tela);
  f_grupos := coalesce(f_grupos, lista.grupos);
  f_numeros := coalesce(f_numeros, lista.numeros);
  if tipo = 1 then
    -- The NDs are counted per payer first; name, clerks and periodicity are then read once per payer.
    return query
      with resumo as (
        select s.pagador, count(*)::integer as qtde, coalesce(sum((s.nd).valor_tot_frete_nd), 0)::numeric(19,4) as total
          from dbo.nd_nao_faturadas(inicio, fim, cnpj, cod_grupoempresa, usuario, modal, sig_grupocliente, recalc,
                                    preemissao, sig_origem, sig_destino, 0, incluir_prefatura, null, f_grupos, f_numeros) s
         group by s.pagador)
      select left(c.nome, 40)::varchar(40), r.pagador, r.qtde, r.total, f.f1, f.f2, left(t.itd_descricao, 15)::varchar(15)
        from resumo r
        left join dbo.cliente c on c.codigo_cnpj_cpf = r.pagador
        left join dbo.tipo_itens t on t.itd_id = c.itm_id_prazo_pag
        left join lateral (select (array_agg(x.usuario order by x.usuario))[1]::varchar(10) as f1,
                                  (array_agg(x.usuario order by x.usuario))[2]::varchar(10) as f2
                             from dbo.cliente_faturista x where x.codigo_cnpj_cpf = r.pagador) f on true
       order by c.nome, r.pagador;
    return;
  end if;
  if tipo <> 2 or not coalesce(tbltemp, false) then
    raise exception 'Forma de consulta inválida: %.', tipo;
  end if;
  if inicio is null and fim is null then
    if coalesce(numero_nd, 0) = 0 and numeros_nd is null then
      raise exception 'Informe a ND a ser incluída.';
    end if;
    avulsas := true;
    -- NDs named one by one join the screen's rows whatever its imported list holds.
    f_grupos := null;
    f_numeros := null;
    inicio := '-infinity';
    fim := 'infinity';
    if coalesce(numero_nd, 0) <> 0 then
      numeros_nd := array_append(coalesce(numeros_nd, '{}'), numero_nd);
    end if;
    select coalesce(max(a.seqimportacao), 0) into ultima
      from pg_temp.auxndnaofaturada a where a.id_tela is not distinct from stored_rel_nd_grupocliente_nd_x_fatura.id_tela;
  end if;
  if coalesce(numero_nd, 0) <> 0 or avulsas then
    delete from pg_temp.auxndnaofaturada a
     where a.numero_nd = any (coalesce(numeros_nd, array[stored_rel_nd_grupocliente_nd_x_fatura.numero_nd]))
       and a.id_tela is not distinct from stored_rel_nd_grupocliente_nd_x_fatura.id_tela
       and (stored_rel_nd_grupocliente_nd_x_fatura.cod_grupoempresa is null
            or a.cod_grupoempresa = stored_rel_nd_grupocliente_nd_x_fatura.cod_grupoempresa);
  end if;
  insert into pg_temp.auxndnaofaturada
        (id_tela, sel, recalc, justificada, cnpj_pagador, nome_pagador, preemitida, numero_nd, cod_grupoempresa,
         sigla_grupoempresa, conteudo, data_emissao, prazo_dias, modal, tarifa, ccusto, valor_tot_frete_nd, rem_nome,
         destinatario, transp, trecho, destino, sig_origem, sig_destino, ext_data_entrega_realizada, ext_recebedor,
         doc_fiscal, tp_fiscal, dest_localizacao,
         sig_grupogeneralidade, mod_generalidade, sig_grupoaerea, mod_aerea, sig_gruporodoviario, mod_rodoviario,
         sig_grupocorreio, mod_correio, sig_grupoexpressa, mod_expressa,
         valor_tot_nota_fiscal, quant_tot_volume, quant_tot_pesoreal, quant_tot_pesocubado, quant_tot_pesotaxado,
         calc_txminima, tarifa_valor, tarifa_calc, advalorem_valor, advalorem_calc, coleta_valor, coleta_calc,
         despacho_valor, despacho_calc, entrega_valor, entrega_calc, hotsituation_valor, hotsituation_calc,
         redespacho_valor, redespacho_calc, suframa_valor, suframa_calc, outros_valor, outros_calc,
         emergencia_valor, emergencia_calc, desconto_valor, desconto_calc, embalagem_valor, embalagem_calc,
         kmrodado_valor, cod_grupoempresa_coleta, cod_coleta, ext_cod_awb, outros, cortesia, cortesia_motivo, cortesia_data,
         nfs, nfs_data, serie_nf, ds_servico, ext_id_servico, cid_coleta, cid_entrega, local_coleta, local_entrega,
         obs_coleta, obs_nd, quant_pecas, ext_aliq_icms, cif_fob, data_prevista_entrega, ext_cod_fatura,
         aceita_valor_combinado, rem_cod_cnpj_cpf, dest_cod_cnpj_cpf, ter_cod_cnpj_cpf, ter_nome, rem_estado, dest_estado,
         rem_cidade, dest_cidade, operador, status_carga, ds_motivo_justificada, seqimportacao)
  select stored_rel_nd_grupocliente_nd_x_fatura.id_tela, 'N', case when (s.nd).tag = '1' then 'S' else 'N' end,
         case when j.numero_nd is null then 'N' else 'S' end, s.pagador, left(c.nome, 100),
         coalesce((s.nd).preemissao, 'N'), (s.nd).numero_nd, (s.nd).cod_grupoempresa, (s.nd).sigla_grupoempresa,
         (s.nd).conteudo, (s.nd).data_emissao, left(c.prazo_dias, 20),
         case (s.nd).tipo_tabela when 'A' then 'AEREO' when 'R' then 'RODOVIARIO' when 'C' then 'CORREIO'
                                 when 'E' then 'EXPRESSA' end,
         left(concat_ws(' ', coalesce((s.nd).sig_grupoaerea, (s.nd).sig_gruporodoviario, (s.nd).sig_grupocorreio,
                                      (s.nd).sig_grupoexpressa),
                        coalesce((s.nd).mod_aerea, (s.nd).mod_rodoviario, (s.nd).mod_correio, (s.nd).mod_expressa)::text), 37),
         coalesce(infcc, dbo.centro_custo_da_nd((s.nd).cod_grupoempresa, (s.nd).numero_nd, s.pagador)),
         (s.nd).valor_tot_frete_nd, left((s.nd).rem_nome, 80),
         (s.nd).dest_nome, (s.nd).ext_sigtransportadora_awb, (s.nd).rem_cidade, (s.nd).dest_cidade,
         (s.nd).rem_siglaaerea, (s.nd).dest_siglaaerea, (s.nd).ext_data_entrega_realizada, (s.nd).ext_recebedor,
         (s.nd).ext_cod_ctrc, case when (s.nd).ext_cod_ctrc is not null then 'CTR' end, (s.nd).dest_localizacao,
         (s.nd).sig_grupogeneralidade, (s.nd).mod_generalidade, (s.nd).sig_grupoaerea, (s.nd).mod_aerea,
         (s.nd).sig_gruporodoviario, (s.nd).mod_rodoviario, (s.nd).sig_grupocorreio, (s.nd).mod_correio,
         (s.nd).sig_grupoexpressa, (s.nd).mod_expressa,
         (s.nd).valor_tot_nota_fiscal, (s.nd).quant_tot_volume, (s.nd).quant_tot_pesoreal, (s.nd).quant_tot_pesocubado,
         (s.nd).quant_tot_pesotaxado, (s.nd).calc_txminima,
         (s.nd).tarifa_valor, (s.nd).tarifa_calc, (s.nd).advalorem_valor, (s.nd).advalorem_calc,
         (s.nd).coleta_valor, (s.nd).coleta_calc, (s.nd).despacho_valor, (s.nd).despacho_calc,
         (s.nd).entrega_valor, (s.nd).entrega_calc, (s.nd).hotsituation_valor, (s.nd).hotsituation_calc,
         (s.nd).redespacho_valor, (s.nd).redespacho_calc, (s.nd).suframa_valor, (s.nd).suframa_calc,
         (s.nd).outros_valor, (s.nd).outros_calc, (s.nd).emergencia_valor, (s.nd).emergencia_calc,
         (s.nd).desconto_valor, (s.nd).desconto_calc, (s.nd).embalagem_valor, (s.nd).embalagem_calc,
         (s.nd).kmrodado_valor, (s.nd).cod_grupoempresa_coleta, (s.nd).cod_coleta, (s.nd).ext_cod_awb, (s.nd).outros,
         (s.nd).cortesia, left((s.nd).cortesia_motivo, 60), (s.nd).cortesia_data,
         nf.numeros, nf.datas, nf.series, left(sv.ds_servico, 80), (s.nd).ext_id_servico,
         left(cc.descricao, 60), left(ce.descricao, 60), (s.nd).local_coleta, (s.nd).local_entrega,
         (s.nd).observacao_coleta, (s.nd).observacao, (s.nd).quant_pecas, (s.nd).ext_aliq_icms, (s.nd).cif_fob,
         (s.nd).data_prevista_entrega, (s.nd).ext_cod_fatura, (s.nd).aceita_valor_combinado,
         (s.nd).rem_cod_cnpj_cpf, (s.nd).dest_cod_cnpj_cpf, (s.nd).ter_cod_cnpj_cpf, left((s.nd).ter_nome, 40),
         (s.nd).rem_estado, (s.nd).dest_estado, (s.nd).rem_cidade, (s.nd).dest_cidade,
         (s.nd).operador, (s.nd).status_carga, left(m.ds_motivo, 255),
         ultima + (row_number() over (order by coalesce(array_position(numeros_nd, (s.nd).numero_nd), 0),
                                               (s.nd).cod_grupoempresa, (s.nd).numero_nd))::integer
    from dbo.nd_nao_faturadas(inicio, fim, cnpj, cod_grupoempresa, usuario, modal, sig_grupocliente, recalc,
                              preemissao, sig_origem, sig_destino, case when avulsas then 0 else numero_nd end,
                              false, numeros_nd, f_grupos, f_numeros) s
    left join dbo.cliente c on c.codigo_cnpj_cpf = s.pagador
    left join dbo.servico sv on sv.id_servico = (s.nd).ext_id_servico
    left join dbo.cidade cc on cc.codigo = (s.nd).local_coleta_cod_cidade
    left join dbo.cidade ce on ce.codigo = (s.nd).local_entrega_cod_cidade
    left join lateral (
      select left(string_agg(btrim(x.numero_notafiscal), ' / ' order by x.sequencia_notafiscal), 8000) as numeros,
             left(string_agg(to_char(x.data_notafiscal, 'DD/MM/YYYY'), ' / ' order by x.sequencia_notafiscal), 8000) as datas,
             left(string_agg(coalesce(btrim(x.serie_nf), ''), ' / ' order by x.sequencia_notafiscal), 8000) as series
        from dbo.nota_despacho_notafiscal x
       where x.cod_grupoempresa = (s.nd).cod_grupoempresa and x.numero_nd = (s.nd).numero_nd) nf on true
    left join dbo.nota_despacho_pendencia_faturamento j
      on j.cod_grupoempresa = (s.nd).cod_grupoempresa and j.numero_nd = (s.nd).numero_nd
    left join dbo.motivos m on m.tp_motivo = j.tp_motivo and m.seq = j.seq_motivo;
end;
$$;

-- Generates invoices of a client in one company group: one per due date of `vencimentos` (none:
-- the client's term), each with its header numbered from the group's counter (the refusals of
-- dbo.recusa_cabecalho_fatura; the clerk's notes as its occurrences), and the NDs of `nds` that name it: triples of the invoice's position in
-- `vencimentos`, the ND's company group and its number, in the order of the list; an ND listed
-- twice for one invoice counts once. All or nothing: an ND the item rules refuse
-- (dbo.recusa_nd_fatura, the rules of dbo.stored_iae_faturaitem), or listed for two invoices,
-- raises an error naming the first one in the list, and nothing stays. Returns the invoice
-- numbers in the order of the due dates.
-- The NDs of all the invoices are written set-wise: locked in key order (two sessions generating
-- at once wait for each other instead of deadlocking), checked, then inserted and marked in one
-- statement each, so the item triggers run once per call rather than once per ND.
create function dbo.gera_faturas(cod_grupoempresa integer, letra varchar(1), sig_banco varchar(2),
  cod_cnpj_cpf varchar(14), vencimentos timestamp[], nds integer[], observacao varchar(1500) default null,
  ocorrencia varchar(600) default null)
returns integer[]
language plpgsql as $$
declare
  recusa varchar;
  recusada record;
  grupo_fat constant integer := coalesce(gera_faturas.cod_grupoempresa, 1);
  vencimento timestamp;
  nova dbo.fatura;
  novas dbo.fatura[] := '{}';
  numeros integer[];
  faturas integer[];
  grupos integer[];
  notas integer[];
  quem varchar(10) := left(dbo.getusuariosessao(), 10);
begin
  if nds is null or coalesce(array_length(nds, 1), 0) = 0 or array_length(nds, 1) % 3 <> 0
     or coalesce(cardinality(vencimentos), 0) = 0
     or exists (select 1 from generate_series(1, cardinality(vencimentos)) posicao
                 where not exists (select 1 from generate_series(1, array_length(nds, 1) / 3) i
                                    where nds[3 * i - 2] = posicao)) then
    raise exception 'Nenhuma Nota de Despacho selecionada para a fatura.';
  end if;
  recusa := dbo.recusa_cabecalho_fatura(letra, sig_banco, cod_cnpj_cpf);
  if recusa is not null then
    raise exception '%', recusa;
  end if;
  foreach vencimento in array vencimentos loop
    nova.letra := letra;
    nova.sig_banco := sig_banco;
    nova.cod_cnpj_cpf := cod_cnpj_cpf;
    nova.data_emissao := localtimestamp(0);
    nova.data_vencimento := coalesce(vencimento, dbo.getvectoclie(cod_cnpj_cpf, localtimestamp(0)));
    nova.observacao := observacao;
    nova.ocorrencia := ocorrencia;
    novas := novas || nova;
  end loop;
  numeros := dbo.inclui_faturas(grupo_fat, novas);

  -- Each ND once per invoice, in the order of the list.
  select array_agg(x.fatura order by x.ordem), array_agg(x.grupo order by x.ordem), array_agg(x.numero order by x.ordem)
    into faturas, grupos, notas
    from (select min(i) as ordem, nds[3 * i - 2] as fatura, nds[3 * i - 1] as grupo, nds[3 * i] as numero
            from generate_series(1, array_length(nds, 1) / 3) i
           group by nds[3 * i - 2], nds[3 * i - 1], nds[3 * i]) x;

  perform 1 from dbo.nota_despacho n
    join (select distinct p.grupo, p.numero from unnest(grupos, notas) as p(grupo, numero)) p
      on p.grupo = n.cod_grupoempresa and p.numero = n.numero_nd
   order by n.cod_grupoempresa, n.numero_nd
     for update of n;

  select p.grupo, p.numero,
         case when letra = 'F' then 'Impossível Incluir. O Campo Letra é [F].'
              when p.anterior is not null then 'Nota de Despacho já Faturada.' || chr(13) || 'Nº. da Fatura: ' || numeros[p.anterior]
              else dbo.recusa_nd_fatura(p.grupo, p.numero) end as motivo
    into recusada
    from (select u.*, lag(u.fatura) over (partition by u.grupo, u.numero order by u.ordem) as anterior
            from unnest(faturas, grupos, notas) with ordinality as u(fatura, grupo, numero, ordem)) p
   where letra = 'F' or p.anterior is not null or dbo.recusa_nd_fatura(p.grupo, p.numero) is not null
   order by p.ordem
   limit 1;
  if found then
    raise exception 'ND %: %', dbo.chave_nd_texto(recusada.grupo, recusada.numero), replace(recusada.motivo, chr(13), ' ');
  end if;

  insert into dbo.faturaitem (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd, status, usuario)
  select grupo_fat, numeros[p.fatura], p.grupo, p.numero, null, quem
    from unnest(faturas, grupos, notas) with ordinality as p(fatura, grupo, numero, ordem) order by p.ordem;
  update dbo.nota_despacho n set ext_cod_fatura = numeros[p.fatura], cod_grupoempresa_fat = grupo_fat
    from unnest(faturas, grupos, notas) as p(fatura, grupo, numero)
   where n.cod_grupoempresa = p.grupo and n.numero_nd = p.numero;
  perform dbo.recalcula_totais_faturas(grupo_fat, numeros);
  return numeros;
end;
$$;

-- Generates one invoice of the unbilled-ND screen (dbo.gera_faturas with one due date): `nds`
-- holds pairs of company group and ND number, in that order. Returns the invoice number.
create function dbo.stored_gera_fatura(cod_grupoempresa integer, letra varchar(1), sig_banco varchar(2),
  cod_cnpj_cpf varchar(14), data_vencimento timestamp, nds integer[], observacao varchar(1500) default null,
  ocorrencia varchar(600) default null)
returns integer
language plpgsql as $$
begin
  if nds is null or coalesce(array_length(nds, 1), 0) = 0 or array_length(nds, 1) % 2 <> 0 then
    raise exception 'Nenhuma Nota de Despacho selecionada para a fatura.';
  end if;
  return (dbo.gera_faturas(cod_grupoempresa, letra, sig_banco, cod_cnpj_cpf, array[data_vencimento],
                           array(select v from generate_series(1, array_length(nds, 1) / 2) i,
                                        unnest(array[1, nds[2 * i - 1], nds[2 * i]]) with ordinality u(v, o)
                                  order by i, o),
                           observacao, ocorrencia))[1];
end;
$$;

-- The billing clerks of a company group: its users whose function is the one named by the first
-- item of the clerk-function domain (tipo_itens dom_id 2), by name.
create function dbo.faturistas_do_grupo(grupo integer)
returns setof varchar
language sql stable as $$
  select distinct m.usuario::varchar from dbo.modulousua m
   where m.cod_grupoempresa = grupo
     and m.id_funcao = (select case when btrim(t.itd_vlr_default) ~ '^[0-9]{1,9}$' then btrim(t.itd_vlr_default)::integer end
                          from dbo.tipo_itens t where t.dom_id = 2 order by t.itd_id limit 1)
   order by 1;
$$;

-- "Exportar Detalhes": every unbilled ND of the period, whatever the screen's other filters, one
-- row per ND with its payer and values, in company group and ND order.
create function dbo.nd_nao_faturadas_geral(dt_ini date, dt_fim date)
returns table (cod_grupoempresa integer, numero_nd integer, data_emissao timestamp, cnpj_pagador varchar,
               nome_pagador varchar, modal varchar, origem varchar, destino varchar, remetente varchar,
               destinatario varchar, data_entrega timestamp, valor_nf numeric, volumes numeric, peso_taxado numeric,
               frete numeric, recalcular varchar, preemitida varchar)
language sql stable as $$
  select (s.nd).cod_grupoempresa, (s.nd).numero_nd, (s.nd).data_emissao, s.pagador::varchar, left(c.nome, 100)::varchar,
         case (s.nd).tipo_tabela when 'A' then 'AEREO' when 'R' then 'RODOVIARIO' when 'C' then 'CORREIO'
                                 when 'E' then 'EXPRESSA' end::varchar,
         (s.nd).rem_siglaaerea::varchar, (s.nd).dest_siglaaerea::varchar, (s.nd).rem_nome::varchar, (s.nd).dest_nome::varchar,
         (s.nd).ext_data_entrega_realizada, (s.nd).valor_tot_nota_fiscal, (s.nd).quant_tot_volume::numeric,
         (s.nd).quant_tot_pesotaxado, (s.nd).valor_tot_frete_nd,
         case when (s.nd).tag = '1' then 'S' else 'N' end::varchar, coalesce((s.nd).preemissao, 'N')::varchar
    from dbo.nd_nao_faturadas(dt_ini, dt_fim, null, null, null, null, null, null, null, '', '', 0) s
    left join dbo.cliente c on c.codigo_cnpj_cpf = s.pagador
   order by (s.nd).cod_grupoempresa, (s.nd).numero_nd
$$;

-- The guard of "Exportar Detalhes" (a heavy listing): the same user asking the same period again
-- within 30 seconds of an accepted request is refused. Answers whether it may run and the id of
-- its row in the workbook log (dbo.stored_excelbd_log_time records its end).
create function dbo.registra_exportacao_nd_nao_faturadas(dt_ini date, dt_fim date, out aceitar boolean, out ret_seq bigint)
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  texto constant text := format('Exportar Detalhes: NDs não faturadas de %s a %s', to_char(dt_ini, 'DD/MM/YYYY'),
                                to_char(dt_fim, 'DD/MM/YYYY'));
  quem constant varchar := left(dbo.getusuariosessao(), 15);
begin
  perform dbo.exige_usuario();
  -- One request at a time per user and text: a second one waits here and then sees the first.
  perform pg_advisory_xact_lock(hashtext(texto), hashtext(coalesce(quem, '')));
  aceitar := not exists (select 1 from dbo.excelbd_log l
                          where l.sqlcommand = texto and l.usuario is not distinct from quem and l.aceito
                            and l.dt_inicio > clock_timestamp()::timestamp - interval '30 seconds');
  insert into dbo.excelbd_log (sqlcommand, usuario, aceito, dt_inicio)
  values (texto, quem, aceitar, clock_timestamp()::timestamp)
  returning id into ret_seq;
end;
$$;
