-- The life of one commission entry: the checks of the editor, the record procedure and the
-- verification of one entry.

-- Empty when the agent's entry for the ND and reference may still be changed; otherwise why not
-- (a paid entry belongs to its payment document).
create function comissao_agentes.permitealterarcomissao(sig_agente varchar, cod_grupoempresa integer,
                                                        num_nd integer, comissao_ref varchar)
returns varchar(500)
language sql stable as $$
  select coalesce((select format('Lançamento da ND %s já pago no documento %s. Não é permitido alterar.', m.num_nd,
                                 coalesce(m.num_historico::text, '?'))
                     from comissao_agentes.movimentocomissao m
                    where m.sig_agente = upper($1) and m.cod_grupoempresa = $2 and m.num_nd = $3
                      and m.comissao_ref = $4 and m.status = 'B'
                    limit 1), '')::varchar(500)
$$;

-- Whether the agents' commission of any of the dispatch notes given (parallel lists of company
-- group and number) was already paid: an entry of theirs belongs to a payment ("B"). Documents
-- that count for the commission (waybills, seals) are no longer changed for it once that happened.
create function dbo.comissao_agentes_paga(grupos integer[], nds integer[])
returns boolean
language sql stable as $$
  select exists (select 1 from unnest($1, $2) p (grupo, nd)
                   join comissao_agentes.movimentocomissao m
                     on m.cod_grupoempresa = p.grupo and m.num_nd = p.nd and m.status = 'B')
$$;

-- 'SIM' when the agent already has an entry for the ND and reference.
create function comissao_agentes.stored_fk_movimentocomissao_pendente(sig_agente varchar(3), cod_grupoempresa integer,
                                                                      num_nd integer, comissao_ref varchar(1),
                                                                      out retorna varchar(3))
language sql stable as $$
  select dbo.simnao(exists (select 1 from comissao_agentes.movimentocomissao m
                             where m.sig_agente = upper($1) and m.cod_grupoempresa = $2 and m.num_nd = $3
                               and m.comissao_ref = $4))
$$;

-- The ND's origin and destination airport codes and issue date; retornaexiste 'SIM' when the ND
-- exists.
create function comissao_agentes.stored_fk_notadespacho_origemdestino(num_nd integer, cod_grupoempresa integer,
                                                                      out retornaori varchar(3), out retornadest varchar(3),
                                                                      out retornaexiste varchar(3),
                                                                      out retornaemissao timestamp)
language sql stable as $$
  select n.rem_siglaaerea, n.dest_siglaaerea, dbo.simnao(n.numero_nd is not null), n.data_emissao
    from (select 1) um
    left join dbo.nota_despacho n on n.cod_grupoempresa = $2 and n.numero_nd = $1
$$;

-- Who acts on an entry: the user bound to the session, else the name given.
create function comissao_agentes.usuario_comissao(informado varchar)
returns varchar(10)
language sql stable as $$
  select left(coalesce((select i.usuario from dbo.identidade_sessao() i), $1), 10)::varchar(10)
$$;

-- Refuses unless the bound user may use the button of the commission movement (Incluir, Alterar,
-- Excluir): the desk's batch deletions, payments, reversals and postponements ask it again here.
create function comissao_agentes.exige_direito_movimento(botao varchar)
returns void
language sql stable as $$
  select dbo.exige_direito('OPERACIONAL', 'PAGOP', 'Comissão', array[$1]::varchar[], 'Movimento de Comissão')
$$;

-- Saves one entry: "I" a new one (the agent's next sequence), "A" a change, "E" a deletion by the
-- editor, "X" a deletion by status: with a sequence that entry, without one (0 or null) the
-- agent's entries of the period (`periodo_inicial`, `periodo_final`) of the status given, "P" the
-- pending ones not released or "D" the duplicates (the Excluir right of the movement is needed).
-- A paid entry is never changed or deleted here, nor one whose ND and reference the agent was
-- paid for; a banned one is never released. The saved key comes back in retorna_agente /
-- retorna_sequencia (0 after a deletion by period).
create function comissao_agentes.stored_iae_movimentocomissao(
  tipo varchar(1), sig_agente varchar(3), sequencia integer, periodo_inicial timestamp, periodo_final timestamp,
  cod_grupoempresa integer, num_nd integer, peso_taxado numeric(19,4), vl_tx_emergencia numeric(19,4),
  vl_tx_redespacho numeric(19,4), vl_tx_comissao numeric(19,4), vl_tx_sedex numeric(19,4), tot_valores numeric(19,4),
  comissao_ref varchar(1), status varchar(1), situacao varchar(200), status_por varchar(10), status_datahora timestamp,
  verifica varchar(3), observacao varchar(500), inout retorna_agente varchar(3), inout retorna_sequencia integer,
  vl_desconto numeric(19,4), vl_complemento numeric(19,4), inserido_manualmente boolean, vl_km_rodado numeric(19,4),
  cm_calculo varchar(255), vl_tx_advalorem numeric(19,4), vl_hot numeric(19,4), liberado_para_pgto boolean,
  observacao_agente varchar(500) default null)
language plpgsql as $$
declare
  agente varchar(3) := upper(btrim(sig_agente));
  atual comissao_agentes.movimentocomissao;
  motivo varchar(500);
begin
  if tipo not in ('I', 'A', 'E', 'X') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if tipo = 'I' then
    if not exists (select 1 from dbo.agente a where a.sigla = agente) then
      raise exception 'Agente % não cadastrado.', agente;
    end if;
    insert into comissao_agentes.movimentocomissao_sequencia as s (sig_agente, ultima)
    values (agente, coalesce((select max(m.sequencia) from comissao_agentes.movimentocomissao m where m.sig_agente = agente), 0) + 1)
    on conflict on constraint movimentocomissao_sequencia_pkey do update set ultima = s.ultima + 1
    returning s.ultima into retorna_sequencia;
    insert into comissao_agentes.movimentocomissao
      (sig_agente, sequencia, cod_grupoempresa, num_nd, periodo_inicial, periodo_final, peso_taxado, vl_tx_emergencia,
       vl_tx_redespacho, vl_tx_comissao, vl_tx_sedex, vl_hot, vl_complemento, vl_km_rodado, vl_desconto, vl_tx_advalorem,
       tot_valores, comissao_ref, status, situacao, status_por, status_datahora, verifica, observacao,
       observacao_agente, liberado_para_pgto, inserido_manualmente, cm_calculo)
    values (agente, retorna_sequencia, cod_grupoempresa, num_nd, periodo_inicial, periodo_final, peso_taxado,
            vl_tx_emergencia, vl_tx_redespacho, vl_tx_comissao, vl_tx_sedex, vl_hot, vl_complemento, vl_km_rodado,
            vl_desconto, vl_tx_advalorem, tot_valores, coalesce(comissao_ref, 'C'), coalesce(status, 'P'), situacao,
            comissao_agentes.usuario_comissao(status_por), coalesce(status_datahora, localtimestamp),
            coalesce(verifica, 'SIM'), observacao, observacao_agente,
            coalesce(status, 'P') <> 'X' and coalesce(liberado_para_pgto, false),
            coalesce(inserido_manualmente, false), left(cm_calculo, 255));
    retorna_agente := agente;
    return;
  end if;

  if tipo = 'X' and coalesce(stored_iae_movimentocomissao.sequencia, 0) = 0 then
    perform comissao_agentes.exige_direito_movimento('Excluir');
    if coalesce(stored_iae_movimentocomissao.status, '') not in ('P', 'D') then
      raise exception 'Só se excluem por período os lançamentos pendentes (P) ou em duplicidade (D).';
    end if;
    delete from comissao_agentes.movimentocomissao m
     where m.sig_agente = agente
       and m.periodo_inicial = stored_iae_movimentocomissao.periodo_inicial
       and m.periodo_final = stored_iae_movimentocomissao.periodo_final
       and m.status = stored_iae_movimentocomissao.status
       and (m.status <> 'P' or not m.liberado_para_pgto)
       and comissao_agentes.permitealterarcomissao(m.sig_agente, m.cod_grupoempresa, m.num_nd, m.comissao_ref) = '';
    retorna_agente := agente;
    retorna_sequencia := 0;
    return;
  end if;
  select m.* into atual from comissao_agentes.movimentocomissao m
   where m.sig_agente = agente and m.sequencia = stored_iae_movimentocomissao.sequencia
   for update;
  if atual.sequencia is null then
    raise exception 'Lançamento % do agente % não cadastrado.', stored_iae_movimentocomissao.sequencia, agente;
  end if;
  if atual.status = 'B' and tipo in ('E', 'X') then
    raise exception E'Impossível Excluir.\nO lançamento referente a ND esta pago.';
  end if;
  motivo := comissao_agentes.permitealterarcomissao(agente, atual.cod_grupoempresa, atual.num_nd, atual.comissao_ref);
  if motivo <> '' then
    raise exception '%', motivo;
  end if;
  retorna_agente := agente;
  retorna_sequencia := atual.sequencia;
  if tipo in ('E', 'X') then
    delete from comissao_agentes.movimentocomissao m where m.sig_agente = agente and m.sequencia = atual.sequencia;
    return;
  end if;
  update comissao_agentes.movimentocomissao m
     set cod_grupoempresa = stored_iae_movimentocomissao.cod_grupoempresa,
         num_nd = stored_iae_movimentocomissao.num_nd,
         periodo_inicial = stored_iae_movimentocomissao.periodo_inicial,
         periodo_final = stored_iae_movimentocomissao.periodo_final,
         peso_taxado = stored_iae_movimentocomissao.peso_taxado,
         vl_tx_emergencia = stored_iae_movimentocomissao.vl_tx_emergencia,
         vl_tx_redespacho = stored_iae_movimentocomissao.vl_tx_redespacho,
         vl_tx_comissao = stored_iae_movimentocomissao.vl_tx_comissao,
         vl_tx_sedex = stored_iae_movimentocomissao.vl_tx_sedex,
         vl_hot = stored_iae_movimentocomissao.vl_hot,
         vl_complemento = stored_iae_movimentocomissao.vl_complemento,
         vl_km_rodado = stored_iae_movimentocomissao.vl_km_rodado,
         vl_desconto = stored_iae_movimentocomissao.vl_desconto,
         vl_tx_advalorem = stored_iae_movimentocomissao.vl_tx_advalorem,
         tot_valores = stored_iae_movimentocomissao.tot_valores,
         comissao_ref = coalesce(stored_iae_movimentocomissao.comissao_ref, m.comissao_ref),
         status = coalesce(stored_iae_movimentocomissao.status, m.status),
         situacao = stored_iae_movimentocomissao.situacao,
         status_por = comissao_agentes.usuario_comissao(stored_iae_movimentocomissao.status_por),
         status_datahora = coalesce(stored_iae_movimentocomissao.status_datahora, localtimestamp),
         verifica = coalesce(stored_iae_movimentocomissao.verifica, m.verifica),
         observacao = stored_iae_movimentocomissao.observacao,
         observacao_agente = coalesce(stored_iae_movimentocomissao.observacao_agente, m.observacao_agente),
         liberado_para_pgto = coalesce(stored_iae_movimentocomissao.status, m.status) <> 'X'
                              and coalesce(stored_iae_movimentocomissao.liberado_para_pgto, m.liberado_para_pgto),
         inserido_manualmente = coalesce(stored_iae_movimentocomissao.inserido_manualmente, m.inserido_manualmente),
         cm_calculo = left(stored_iae_movimentocomissao.cm_calculo, 255)
   where m.sig_agente = agente and m.sequencia = atual.sequencia;
end;
$$;

-- Why an entry to be verified is not released, in the words the desk filters the payment sheet
-- by (empty when it is released):
-- - "ND NÃO EXISTE"; "ND FOI CANCELADA";
-- - "COLETA JÁ FOI PAGA AO AGENTE": the pick-up is already paid to the agent in an entry of
--   another reference ("A" against "C", "C" against "A"); "[COL/ENT]  JÁ FOI PAGA AO AGENTE": the
--   same for the delivery ("A" against "E", "E" against "A");
-- - for the delivering side ("E", "A"): "FALTA DATA DE ENTREGA" without a delivery date, and
--   "FALTA COMPROVANTE DE ENTREGA" when the paying client holds the agents' commission until the
--   proof is archived and none is;
-- - "NÃO FATURADA" while the ND is on no invoice (unless `ignorar_faturamento`);
-- - "PERÍODO INVÁLIDO", "SEM VALORES";
-- - "COM [charged X tariff]" a commission above the tariff's, "PESO [entry X ND]" a weight that is
--   not the ND's taxed weight, "REDSP [entry X ND]" a redispatch that is not the ND's (delivering
--   side).
-- Plain SQL, so that the set-wise verification takes it inline.
create function comissao_agentes.falhas_verificacao(agente varchar, sequencia integer, cod_grupoempresa integer,
                                                    num_nd integer, comissao_ref varchar, periodo_inicial timestamp,
                                                    periodo_final timestamp, tot_valores numeric, vl_tx_comissao numeric,
                                                    comissao_tarifa numeric, peso_taxado numeric, vl_tx_redespacho numeric,
                                                    ignorar_faturamento boolean)
returns text[]
language sql stable as $$
  select array_remove(array[
    case when n.numero_nd is null then 'ND NÃO EXISTE' end,
    case when n.status = 'C' then 'ND FOI CANCELADA' end,
    case when pago.coleta then 'COLETA JÁ FOI PAGA AO AGENTE'
         when pago.entrega then '[COL/ENT]  JÁ FOI PAGA AO AGENTE' end,
    case when n.numero_nd is not null and $5 in ('E', 'A') and n.ext_data_entrega_realizada is null
         then 'FALTA DATA DE ENTREGA' end,
    case when n.numero_nd is not null and $5 in ('E', 'A') and coalesce(c.tp_falta_comprovante_pendencia_comissao, false)
              and not exists (select 1 from dbo.arquivo_confirmacao_entrega a
                               where a.cod_grupoempresa = $3 and a.numero_nd = $4)
         then 'FALTA COMPROVANTE DE ENTREGA' end,
    case when n.numero_nd is not null and n.ext_cod_fatura is null and not coalesce($13, false) then 'NÃO FATURADA' end,
    case when $6 is null or $7 is null or $6 > $7 then 'PERÍODO INVÁLIDO' end,
    case when coalesce($8, 0) <= 0 then 'SEM VALORES' end,
    case when $10 > 0 and coalesce($9, 0) > $10
         then format('COM [%s X %s]', dbo.ocorrencia_formata_valor(coalesce($9, 0)), dbo.ocorrencia_formata_valor($10)) end,
    case when n.numero_nd is not null and coalesce($11, 0) <> coalesce(n.quant_tot_pesotaxado, 0)
         then format('PESO [%s X %s]', dbo.ocorrencia_formata_numero(coalesce($11, 0)),
                     dbo.ocorrencia_formata_numero(coalesce(n.quant_tot_pesotaxado, 0))) end,
    case when n.numero_nd is not null and $5 in ('E', 'A') and coalesce($12, 0) <> coalesce(n.redespacho_valor, 0)
         then format('REDSP [%s X %s]', dbo.ocorrencia_formata_valor(coalesce($12, 0)),
                     dbo.ocorrencia_formata_valor(coalesce(n.redespacho_valor, 0))) end], null)
    from (select 1) um
    left join dbo.nota_despacho n on n.cod_grupoempresa = $3 and n.numero_nd = $4
    left join dbo.cliente c
      on c.codigo_cnpj_cpf = btrim(dbo.pagador_nd(n.cif_fob, n.rem_cod_cnpj_cpf, n.dest_cod_cnpj_cpf, n.ter_cod_cnpj_cpf))
   cross join lateral (
     select coalesce(bool_or($5 in ('C', 'A') and p.comissao_ref in ('C', 'A')), false) as coleta,
            coalesce(bool_or($5 in ('E', 'A') and p.comissao_ref in ('E', 'A')), false) as entrega
       from comissao_agentes.movimentocomissao p
      where p.sig_agente = upper($1) and p.cod_grupoempresa = $3 and p.num_nd = $4 and p.status = 'B'
        and p.comissao_ref <> $5 and p.sequencia <> coalesce($2, 0)) pago
$$;

-- The situation the verification writes for those reasons.
create function comissao_agentes.situacao_verificacao(falhas text[])
returns varchar(200)
language sql immutable as $$
  select (case when cardinality($1) = 0 then 'LIBERADO' else left(array_to_string($1, '; ') || '.', 200) end)::varchar(200)
$$;

-- Verifies, in one statement, the agent's entries of a status ("P" pending, released ones
-- included, or "D" duplicates), or the one entry `sequencia` names. Paid and banned entries are
-- left alone. An entry with an earlier one of the same agent, ND and reference (neither banned
-- nor a duplicate; when duplicates are verified together, an earlier one of them counts too),
-- or with an earlier unpaid one that covers the same side ("A" against "C" or "E"), becomes
-- "D", "DUPLICIDADE COM O LANÇAMENTO n.", not released: a side is never paid twice. An entry the desk chose not to
-- verify is released as it stands ("LIBERADO MANUALMENTE"). Any other is released ("LIBERADO")
-- when comissao_agentes.falhas_verificacao finds nothing, else it stays pending with those
-- reasons. Answers how many entries were verified.
create function comissao_agentes.verifica_entradas(agente varchar(3), status_analisar varchar(1), sequencia integer,
                                                   ignorar_faturamento boolean, quem varchar(10))
returns integer
language sql as $$
  with alvo as (
    select m.* from comissao_agentes.movimentocomissao m
     where m.sig_agente = $1 and m.status in ('P', 'D')
       and case when coalesce($3, 0) > 0 then m.sequencia = $3 else m.status = $2 end),
  resultado as (
    select a.sequencia, d.anterior,
           case when d.anterior is null and a.verifica <> 'NÃO'
                then comissao_agentes.falhas_verificacao(a.sig_agente, a.sequencia, a.cod_grupoempresa, a.num_nd,
                                                         a.comissao_ref, a.periodo_inicial, a.periodo_final, a.tot_valores,
                                                         a.vl_tx_comissao, k.comissao, a.peso_taxado, a.vl_tx_redespacho, $4)
           end as falhas
      from alvo a
      left join lateral (select min(o.sequencia) as anterior
                           from comissao_agentes.movimentocomissao o
                          where o.sig_agente = a.sig_agente and o.cod_grupoempresa = a.cod_grupoempresa
                            and o.num_nd = a.num_nd and o.sequencia < a.sequencia
                            and (o.comissao_ref = a.comissao_ref
                                 or (o.status = 'P' and 'A' in (o.comissao_ref, a.comissao_ref)))
                            and (o.status not in ('X', 'D') or (coalesce($3, 0) = 0 and $2 = 'D' and o.status = 'D'))) d
        on true
      left join lateral comissao_agentes.total_calculado_nd(a.sig_agente, a.cod_grupoempresa, a.num_nd, a.comissao_ref) k
        on true),
  feito as (
    update comissao_agentes.movimentocomissao m
       set status = case when r.anterior is not null then 'D' else 'P' end,
           liberado_para_pgto = r.anterior is null and coalesce(cardinality(r.falhas), 0) = 0,
           situacao = case when r.anterior is not null then format('DUPLICIDADE COM O LANÇAMENTO %s.', r.anterior)
                           when r.falhas is null then 'LIBERADO MANUALMENTE'
                           else comissao_agentes.situacao_verificacao(r.falhas) end,
           status_por = coalesce($5, m.status_por), status_datahora = localtimestamp
      from resultado r
     where m.sig_agente = $1 and m.sequencia = r.sequencia
    returning 1)
  select count(*)::integer from feito
$$;

-- The values of one entry become what the calculation gives for its ND (an unknown ND changes
-- nothing).
create function comissao_agentes.corrige_valores_entrada(agente varchar(3), sequencia integer)
returns void
language plpgsql as $$
declare
  e comissao_agentes.movimentocomissao;
  calc record;
begin
  select m.* into e from comissao_agentes.movimentocomissao m
   where m.sig_agente = agente and m.sequencia = corrige_valores_entrada.sequencia;
  select * into calc
    from comissao_agentes.stored_movimentocomissao_lancamento_calcula(e.cod_grupoempresa, e.num_nd, e.comissao_ref,
                                                                       agente, 0, 0, 0, 0, 0);
  if calc.comproc is not distinct from 'ND não encontrada.' then
    return;
  end if;
  update comissao_agentes.movimentocomissao m
     set peso_taxado = calc.pesotaxado, vl_tx_comissao = calc.valorcomissao, vl_tx_emergencia = calc.valoremergencia,
         vl_tx_redespacho = calc.valorredespacho, vl_tx_sedex = calc.valorsedex, vl_complemento = calc.valorcomplemento,
         vl_hot = calc.valorhot, vl_desconto = calc.valordesconto, tot_valores = calc.valortotal,
         cm_calculo = left(calc.comproc, 255)
   where m.sig_agente = agente and m.sequencia = e.sequencia;
end;
$$;

-- Verifies one entry by the rules of comissao_agentes.verifica_entradas; with `corrigir` its
-- values first become the calculation's. The verifier is the user bound to the session, else
-- the user of the web session given.
create function comissao_agentes.stored_iae_movimentocomissao_verifica_um(session varchar(20), sig_agente varchar(3),
                                                                          sequencia integer, corrigir boolean default false,
                                                                          ignorar_faturamento boolean default false)
returns integer
language plpgsql as $$
declare
  agente varchar(3) := upper(btrim(sig_agente));
  estado varchar(1);
begin
  select m.status into estado from comissao_agentes.movimentocomissao m
   where m.sig_agente = agente and m.sequencia = stored_iae_movimentocomissao_verifica_um.sequencia
   for update;
  if estado is null then
    raise exception 'Lançamento % do agente % não cadastrado.', stored_iae_movimentocomissao_verifica_um.sequencia, agente;
  end if;
  if estado in ('B', 'X') then
    return 0;
  end if;
  if coalesce(corrigir, false) then
    perform comissao_agentes.corrige_valores_entrada(agente, stored_iae_movimentocomissao_verifica_um.sequencia);
  end if;
  perform comissao_agentes.verifica_entradas(agente, estado, stored_iae_movimentocomissao_verifica_um.sequencia,
                                             ignorar_faturamento,
                                             comissao_agentes.usuario_comissao(dbo.usuario_sessao_web(session)));
  return 0;
end;
$$;

-- Verifies the agent's pending ("P") or duplicate ("D") entries in one statement (or the one
-- `sequencia` names), by the rules of comissao_agentes.verifica_entradas; with `corrigir` their
-- values first become the calculation's. Two verifications of one agent queue. Answers how many
-- entries were verified.
create function comissao_agentes.stored_iae_movimentocomissao_verifica(session varchar(20), sig_agente varchar(3),
                                                                       status_analisar varchar(1), sequencia integer default 0,
                                                                       corrigir boolean default false,
                                                                       ignorar_faturamento boolean default false)
returns integer
language plpgsql as $$
declare
  agente constant varchar(3) := upper(btrim(sig_agente));
  alvo integer;
begin
  if coalesce(status_analisar, '') not in ('P', 'D') then
    raise exception 'Situação a verificar inválida: % (P pendentes, D duplicidades).', status_analisar;
  end if;
  perform pg_advisory_xact_lock(hashtext('comissao_agentes.verifica'), hashtext(agente));
  if coalesce(corrigir, false) then
    for alvo in select m.sequencia from comissao_agentes.movimentocomissao m
                 where m.sig_agente = agente
                   and case when coalesce(stored_iae_movimentocomissao_verifica.sequencia, 0) > 0
                            then m.sequencia = stored_iae_movimentocomissao_verifica.sequencia
                            else m.status = status_analisar end
                   and m.status in ('P', 'D')
                 order by m.sequencia loop
      perform comissao_agentes.corrige_valores_entrada(agente, alvo);
    end loop;
  end if;
  return comissao_agentes.verifica_entradas(agente, status_analisar, stored_iae_movimentocomissao_verifica.sequencia,
                                            ignorar_faturamento,
                                            comissao_agentes.usuario_comissao(dbo.usuario_sessao_web(session)));
end;
$$;
