-- The payment of an agent's commission: the balance of a period, the payment document with the
-- entries it pays, its reversal and its postponement. Payment documents are written only here
-- (security definer), for a user holding the movement's button right.

-- A "dd/mm/yyyy" text as a date; null when it is not one.
create function comissao_agentes.data_texto(texto varchar)
returns date
language plpgsql immutable as $$
begin
  if texto is null or btrim(texto) !~ '^\d{2}/\d{2}/\d{4}$' then
    return null;
  end if;
  return to_date(btrim(texto), 'DD/MM/YYYY');
exception when others then
  return null;
end;
$$;

-- What the agent is owed for a period ("dd/mm/yyyy" texts): its released entries of that period
-- plus its unpaid other entries of that period, discounts subtracted.
create function comissao_agentes.stored_saldo_pagamento(sig_agente varchar(3), periodo_inicial varchar(10),
                                                        periodo_final varchar(10), inout saldo numeric(19,4))
language sql stable as $$
  select (coalesce((select sum(coalesce(m.tot_valores, 0))
                      from comissao_agentes.movimentocomissao m
                     where m.sig_agente = upper(btrim($1)) and m.status = 'P' and m.liberado_para_pgto
                       and m.periodo_inicial::date = comissao_agentes.data_texto($2)
                       and m.periodo_final::date = comissao_agentes.data_texto($3)), 0)
        + coalesce((select sum(case when t.tp_desconto then -l.vl_lancamento else l.vl_lancamento end)
                      from comissao_agentes.movimentocomissao_lancamento l
                      left join comissao_agentes.movimentocomissao_lancamento_tipo t on t.id_lancamento_tipo = l.id_lancamento_tipo
                     where l.sig_agente = upper(btrim($1)) and l.num_historico is null
                       and l.periodo_inicial::date = comissao_agentes.data_texto($2)
                       and l.periodo_final::date = comissao_agentes.data_texto($3)), 0))::numeric(19,4)
$$;

-- Pays the agent for a period in a new payment document (the agent's next number, taken under a
-- lock of the agent): its released entries of the period, or with `outroslancamentos` its unpaid
-- other entries of the period, go to that document ("B" and num_historico for entries); the
-- document's total is what they come to (discounts subtracted) less `vl_desconto`. Nothing to pay
-- is refused. Needs the movement's Incluir right.
create function comissao_agentes.stored_iae_movimentocomissao_pagamento(
  sig_agente varchar(3), usuario varchar(10), periodo_de timestamp, periodo_ate timestamp, descricao varchar(20),
  vl_desconto numeric(19,4), obs_desconto varchar(500), data_pagamento timestamp, pendencia boolean,
  outroslancamentos boolean, out num_historico integer)
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  agente constant varchar(3) := upper(btrim(sig_agente));
  total numeric(19,4);
  quantos integer;
  quem constant varchar(10) := comissao_agentes.usuario_comissao(usuario);
begin
  perform comissao_agentes.exige_direito_movimento('Incluir');
  if periodo_de is null or periodo_ate is null then
    raise exception 'Informe o Período.';
  end if;
  if data_pagamento is null then
    raise exception 'Informe a data do pagamento.';
  end if;
  perform pg_catalog.pg_advisory_xact_lock(pg_catalog.hashtext('comissao_agentes.pagamento'), pg_catalog.hashtext(agente));
  num_historico := coalesce((select max(h.numero) from comissao_agentes.movimentocomissao_historico h
                              where h.sig_agente = agente), 0) + 1;
  if coalesce(outroslancamentos, false) then
    with pagos as (
      update comissao_agentes.movimentocomissao_lancamento l
         set num_historico = stored_iae_movimentocomissao_pagamento.num_historico
       where l.sig_agente = agente and l.num_historico is null
         and l.periodo_inicial::date = periodo_de::date and l.periodo_final::date = periodo_ate::date
      returning case when coalesce((select t.tp_desconto from comissao_agentes.movimentocomissao_lancamento_tipo t
                                     where t.id_lancamento_tipo = l.id_lancamento_tipo), false)
                     then -coalesce(l.vl_lancamento, 0) else coalesce(l.vl_lancamento, 0) end as valor)
    select count(*), coalesce(sum(p.valor), 0) into quantos, total from pagos p;
  else
    with pagos as (
      update comissao_agentes.movimentocomissao m
         set status = 'B', num_historico = stored_iae_movimentocomissao_pagamento.num_historico, status_por = quem,
             status_datahora = data_pagamento
       where m.sig_agente = agente and m.status = 'P' and m.liberado_para_pgto
         and m.periodo_inicial::date = periodo_de::date and m.periodo_final::date = periodo_ate::date
      returning coalesce(m.tot_valores, 0) as valor)
    select count(*), coalesce(sum(p.valor), 0) into quantos, total from pagos p;
  end if;
  if quantos = 0 then
    raise exception 'Não há lançamentos liberados do agente % no período de % a %.', agente,
      pg_catalog.to_char(periodo_de, 'DD/MM/YYYY'), pg_catalog.to_char(periodo_ate, 'DD/MM/YYYY');
  end if;
  insert into comissao_agentes.movimentocomissao_historico
    (sig_agente, numero, data_pagamento, periodo_de, periodo_ate, total, descricao, vl_desconto, obs_desconto, pendencia,
     cod_cnpj_cpf_agente)
  values (agente, num_historico, data_pagamento, periodo_de, periodo_ate, total - coalesce(vl_desconto, 0),
          pg_catalog.left(descricao, 20), coalesce(vl_desconto, 0), obs_desconto, coalesce(pendencia, false),
          (select nullif(a.cgc, '') from dbo.agente_vigente a where a.sigla = agente));
end;
$$;

-- Reverses a payment document: its entries go back to released, its other entries back to
-- unpaid, and the document is removed. `retmsg` says why not (empty when done). Needs the
-- movement's Excluir right.
create function comissao_agentes.stored_iae_movimentocomissao_pagamento_extorno(sig_agente varchar(3), num_historico integer,
                                                                                out retmsg varchar(255))
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  agente constant varchar(3) := upper(btrim(sig_agente));
begin
  perform comissao_agentes.exige_direito_movimento('Excluir');
  perform 1 from comissao_agentes.movimentocomissao_historico h
   where h.sig_agente = agente and h.numero = stored_iae_movimentocomissao_pagamento_extorno.num_historico
   for update;
  if not found then
    retmsg := pg_catalog.format('Documento de pagamento %s do agente %s não encontrado.',
                                stored_iae_movimentocomissao_pagamento_extorno.num_historico, agente);
    return;
  end if;
  update comissao_agentes.movimentocomissao m
     set status = 'P', liberado_para_pgto = true, num_historico = null,
         status_por = comissao_agentes.usuario_comissao(null), status_datahora = localtimestamp
   where m.sig_agente = agente and m.num_historico = stored_iae_movimentocomissao_pagamento_extorno.num_historico
     and m.status = 'B';
  update comissao_agentes.movimentocomissao_lancamento l
     set num_historico = null
   where l.sig_agente = agente and l.num_historico = stored_iae_movimentocomissao_pagamento_extorno.num_historico;
  delete from comissao_agentes.movimentocomissao_historico h
   where h.sig_agente = agente and h.numero = stored_iae_movimentocomissao_pagamento_extorno.num_historico;
  retmsg := '';
end;
$$;

-- Postpones the payment of a document to a new date ("dd/mm/yyyy"), never before the payment
-- itself. `ret_msg` says why not (empty when done). Needs the movement's Alterar right.
create function comissao_agentes.stored_movimentocomissao_historico_posterga_pgto(data_posterga varchar(10),
                                                                                  sig_agente varchar(3), numero integer,
                                                                                  usua_responsavel varchar(10),
                                                                                  inout ret_msg varchar(255))
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  agente constant varchar(3) := upper(btrim(sig_agente));
  nova constant date := comissao_agentes.data_texto(data_posterga);
  pagamento timestamp;
begin
  perform comissao_agentes.exige_direito_movimento('Alterar');
  ret_msg := '';
  if nova is null then
    ret_msg := pg_catalog.format('Data inválida: %s. Informe dia/mês/ano.', data_posterga);
    return;
  end if;
  select h.data_pagamento into pagamento from comissao_agentes.movimentocomissao_historico h
   where h.sig_agente = agente and h.numero = stored_movimentocomissao_historico_posterga_pgto.numero
   for update;
  if not found then
    ret_msg := pg_catalog.format('Documento de pagamento %s do agente %s não encontrado.',
                                 stored_movimentocomissao_historico_posterga_pgto.numero, agente);
    return;
  end if;
  if pagamento is not null and nova < pagamento::date then
    ret_msg := pg_catalog.format('A nova data de pagamento não pode ser anterior ao pagamento (%s).',
                                 pg_catalog.to_char(pagamento, 'DD/MM/YYYY'));
    return;
  end if;
  update comissao_agentes.movimentocomissao_historico h
     set data_pagamento_postergada = nova
   where h.sig_agente = agente and h.numero = stored_movimentocomissao_historico_posterga_pgto.numero;
end;
$$;
