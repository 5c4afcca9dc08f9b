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

-- Saves one entry: "I" a new one (the agent's next sequence), "A" a change, "E" a deletion by the
-- editor, "X" a deletion by status. A paid entry is never changed or deleted here; a banned one is
-- never released. The saved key comes back in retorna_agente / retorna_sequencia.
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

-- Why an entry to be verified is not released: its ND missing, its period incomplete or out of
-- order, no values, or a commission above the tariff's. Empty when it is released.
create function comissao_agentes.falhas_verificacao(cod_grupoempresa integer, num_nd integer, periodo_inicial timestamp,
                                                    periodo_final timestamp, tot_valores numeric, vl_tx_comissao numeric,
                                                    comissao_tarifa numeric)
returns text[]
language sql stable as $$
  select array_remove(array[
    case when not exists (select 1 from dbo.nota_despacho n where n.cod_grupoempresa = $1 and n.numero_nd = $2)
         then 'ND NÃO ENCONTRADA' end,
    case when $3 is null or $4 is null or $3 > $4 then 'PERÍODO INVÁLIDO' end,
    case when coalesce($5, 0) <= 0 then 'SEM VALORES' end,
    case when $7 > 0 and coalesce($6, 0) > $7 then format('COMISSÃO ACIMA DA TARIFA (%s)', $7) end], null)
$$;

-- The situation the verification writes for those reasons.
create function comissao_agentes.situacao_verificacao(falhas text[])
returns varchar(200)
language sql immutable as $$
  select (case when cardinality($1) = 0 then 'LIBERADO' else left(array_to_string($1, '; ') || '.', 200) end)::varchar(200)
$$;

-- Verifies one entry. Paid and banned entries are left alone. With `corrigir` the values are
-- first set to what the calculation gives. A later entry of the same agent, ND and reference
-- (not banned nor itself a duplicate) becomes "D". An entry the desk chose not to verify is
-- released as it stands. Otherwise it is released when the ND exists, the period is valid, it
-- has values and its commission does not exceed the tariff's; else it stays pending with the
-- reasons in its situation. The verifier is the user bound to the session, else the user of the
-- web session given.
create function comissao_agentes.stored_iae_movimentocomissao_verifica_um(session varchar(20), sig_agente varchar(3),
                                                                          sequencia integer, corrigir boolean default false)
returns integer
language plpgsql as $$
declare
  agente varchar(3) := upper(btrim(sig_agente));
  e comissao_agentes.movimentocomissao;
  calc record;
  anterior integer;
  falhas text[] := array[]::text[];
  quem varchar(10);
begin
  select m.* into e from comissao_agentes.movimentocomissao m
   where m.sig_agente = agente and m.sequencia = stored_iae_movimentocomissao_verifica_um.sequencia
   for update;
  if e.sequencia is null then
    raise exception 'Lançamento % do agente % não cadastrado.', stored_iae_movimentocomissao_verifica_um.sequencia, agente;
  end if;
  if e.status in ('B', 'X') then
    return 0;
  end if;
  quem := comissao_agentes.usuario_comissao(dbo.usuario_sessao_web(session));
  select * into calc
    from comissao_agentes.stored_movimentocomissao_lancamento_calcula(e.cod_grupoempresa, e.num_nd, e.comissao_ref,
                                                                       agente, 0, 0, 0, 0, 0);
  if coalesce(corrigir, false) and calc.comproc is distinct from 'ND não encontrada.' then
    e.peso_taxado := calc.pesotaxado;
    e.vl_tx_comissao := calc.valorcomissao;
    e.vl_tx_emergencia := calc.valoremergencia;
    e.vl_tx_redespacho := calc.valorredespacho;
    e.vl_tx_sedex := calc.valorsedex;
    e.vl_complemento := calc.valorcomplemento;
    e.vl_hot := calc.valorhot;
    e.vl_desconto := calc.valordesconto;
    e.tot_valores := calc.valortotal;
    e.cm_calculo := left(calc.comproc, 255);
  end if;

  select min(m.sequencia) into anterior
    from comissao_agentes.movimentocomissao m
   where m.sig_agente = agente and m.cod_grupoempresa = e.cod_grupoempresa and m.num_nd = e.num_nd
     and m.comissao_ref = e.comissao_ref and m.sequencia < e.sequencia and m.status not in ('X', 'D');
  if anterior is not null then
    e.status := 'D';
    e.liberado_para_pgto := false;
    e.situacao := format('DUPLICIDADE COM O LANÇAMENTO %s.', anterior);
  elsif e.verifica = 'NÃO' then
    e.status := 'P';
    e.liberado_para_pgto := true;
    e.situacao := 'LIBERADO MANUALMENTE';
  else
    falhas := comissao_agentes.falhas_verificacao(e.cod_grupoempresa, e.num_nd, e.periodo_inicial, e.periodo_final,
                                                  e.tot_valores, e.vl_tx_comissao, calc.valorcomissao);
    e.status := 'P';
    e.liberado_para_pgto := cardinality(falhas) = 0;
    e.situacao := comissao_agentes.situacao_verificacao(falhas);
  end if;
  update comissao_agentes.movimentocomissao m
     set peso_taxado = e.peso_taxado, vl_tx_comissao = e.vl_tx_comissao, vl_tx_emergencia = e.vl_tx_emergencia,
         vl_tx_redespacho = e.vl_tx_redespacho, vl_tx_sedex = e.vl_tx_sedex, vl_complemento = e.vl_complemento,
         vl_hot = e.vl_hot, vl_desconto = e.vl_desconto, tot_valores = e.tot_valores, cm_calculo = e.cm_calculo,
         status = e.status, liberado_para_pgto = e.liberado_para_pgto, situacao = e.situacao,
         status_por = coalesce(quem, m.status_por), status_datahora = localtimestamp
   where m.sig_agente = agente and m.sequencia = e.sequencia;
  return 0;
end;
$$;
