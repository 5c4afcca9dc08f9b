-- The items of a carrier invoice under check: the AWB check of a typed document, the item's
-- record procedure, the header's totals that follow every item change, the items' history and
-- the change of an unregistered AWB's number.

-- The header's totals from its rows: the charged total is the sum of the items; the net total
-- takes off the commission and the earlier discounts and adds the income tax, the earlier
-- credits and the postage expenses.
create function dbo.faturacia_atualiza_totais(transp varchar(3), numero varchar(20))
returns void
language sql as $$
  update dbo.faturacia f
     set total_fat_cia = t.total,
         total_liq = t.total - coalesce(f.vl_comissao, 0) - coalesce(f.vl_desconto, 0) + coalesce(f.vl_ir, 0)
                     + coalesce(f.vl_creditos, 0) + coalesce(f.vl_despesas_postagem, 0)
    from (select coalesce(sum(i.valor), 0)::numeric(19,4) as total
            from dbo.faturaciaitem i where i.sig_transportadora = $1 and i.fatura = $2) t
   where f.sig_transportadora = $1 and f.fatura = $2
$$;

-- What the check screen knows of a typed AWB: whether it is registered (retorna 'SIM'/'NÃO') with
-- its route, date, total and stored number, and whether an invoice already charges it
-- (retorna_duplicidade 'SIM' with that invoice, its due date and the value charged there).
create function dbo.stored_fk_awb_conferencia_fatura_cia(
  awb varchar(20), sig_transportadora varchar(3),
  inout retorna varchar(3), inout sig_origem varchar(3), inout sig_destino varchar(3), inout emissao timestamp,
  inout valor numeric(19,4), inout retorna_duplicidade varchar(3), inout fatura_duplicidade varchar(15),
  inout vencimento_duplicidade timestamp, inout total_duplicidade numeric(19,4), inout sig_transp_duplicidade varchar(3),
  inout ret_awb varchar(20))
language plpgsql stable as $$
declare
  transp varchar(3) := upper(btrim(stored_fk_awb_conferencia_fatura_cia.sig_transportadora));
  numero varchar(20) := btrim(stored_fk_awb_conferencia_fatura_cia.awb);
  a record;
  d record;
begin
  select w.awb, w.sig_origem, w.sig_destino, w.data_awb, w.total_awb into a
    from dbo.awb w where w.sig_transportadora = transp and w.awb = numero;
  if a.awb is null then
    retorna := 'NÃO';
    ret_awb := numero;
  else
    retorna := 'SIM';
    sig_origem := a.sig_origem;
    sig_destino := a.sig_destino;
    emissao := a.data_awb;
    valor := a.total_awb;
    ret_awb := a.awb;
  end if;
  select i.fatura, f.vencimento_fat, i.valor, i.sig_transportadora into d
    from dbo.faturaciaitem i
    join dbo.faturacia f on f.sig_transportadora = i.sig_transportadora and f.fatura = i.fatura
   where i.sig_transportadora = transp and i.num_awb = numero
   order by i.dt_inclusao desc, i.fatura desc
   limit 1;
  if d.fatura is null then
    retorna_duplicidade := 'NÃO';
  else
    retorna_duplicidade := 'SIM';
    fatura_duplicidade := left(d.fatura, 15);
    vencimento_duplicidade := d.vencimento_fat;
    total_duplicidade := d.valor;
    sig_transp_duplicidade := d.sig_transportadora;
  end if;
end $$;

-- Saves an item: "I" a new one, "E" its deletion (an imported item takes every item of its
-- invoice with it). Refused on a paid invoice. An AWB the forwarder has not registered opens an
-- operational pending; an imported AWB that is registered must have been delivered. The header's
-- totals follow in the same transaction. The saved key comes back in the retorna* arguments.
create function dbo.stored_iae_faturaciaitem(
  tipo varchar(1), sig_transportadora varchar(3), fatura varchar(20), num_awb varchar(20),
  sig_origem varchar(3), sig_destino varchar(3), data_emissao timestamp, valor numeric(19,4),
  inout retornasig varchar(3), inout retornafatura varchar(20), inout retornaawb varchar(20),
  valor_calc numeric(19,4), id_tp_motivo integer, divergencia_a_menor numeric(19,4), divergencia_a_maior numeric(19,4),
  obs_divergencia varchar(255), responsabilidade_divergencia varchar(1), importacao boolean)
language plpgsql as $$
declare
  transp varchar(3) := upper(btrim(stored_iae_faturaciaitem.sig_transportadora));
  numero varchar(20) := upper(btrim(stored_iae_faturaciaitem.fatura));
  documento varchar(20) := btrim(stored_iae_faturaciaitem.num_awb);
  cabecalho dbo.faturacia;
  status_awb varchar(1);
  importado boolean;
begin
  if tipo not in ('I', 'E') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if coalesce(documento, '') = '' then
    raise exception 'Informe o AWB / CTRC.';
  end if;
  select f.* into cabecalho from dbo.faturacia f where f.sig_transportadora = transp and f.fatura = numero for update;
  if cabecalho.fatura is null then
    raise exception 'Fatura % da transportadora % não cadastrada.', numero, transp;
  end if;
  if cabecalho.status = 'P' then
    raise exception 'Fatura % está paga: seus AWBs / CTRCs não podem ser alterados.', numero;
  end if;
  retornasig := transp;
  retornafatura := numero;
  retornaawb := documento;
  if tipo = 'E' then
    select i.importacao into importado
      from dbo.faturaciaitem i where i.sig_transportadora = transp and i.fatura = numero and i.num_awb = documento;
    if importado is null then
      raise exception 'AWB / CTRC % não está na fatura %.', documento, numero;
    end if;
    delete from dbo.faturaciaitem_pendencia p
     where p.sig_transportadora = transp and p.fatura = numero and (importado or p.num_awb = documento);
    delete from dbo.faturaciaitem i
     where i.sig_transportadora = transp and i.fatura = numero and (importado or i.num_awb = documento);
    perform dbo.faturacia_atualiza_totais(transp, numero);
    return;
  end if;
  if exists (select 1 from dbo.faturaciaitem i
              where i.sig_transportadora = transp and i.fatura = numero and i.num_awb = documento) then
    raise exception 'AWB / CTRC % já está na fatura %.', documento, numero;
  end if;
  select w.status into status_awb from dbo.awb w where w.sig_transportadora = transp and w.awb = documento;
  if coalesce(importacao, false) and status_awb is not null and status_awb <> 'E' then
    raise exception 'AWB não Entregue!';
  end if;
  insert into dbo.faturaciaitem
    (sig_transportadora, fatura, num_awb, sig_origem, sig_destino, data_emissao, valor, valor_calc, id_motivo,
     divergencia_a_menor, divergencia_a_maior, obs_divergencia, responsabilidade_divergencia, importacao)
  values (transp, numero, documento, upper(btrim(sig_origem)), upper(btrim(sig_destino)), data_emissao,
          coalesce(valor, 0), valor_calc, id_tp_motivo, divergencia_a_menor, divergencia_a_maior,
          nullif(btrim(obs_divergencia), ''), nullif(btrim(responsabilidade_divergencia), ''), coalesce(importacao, false));
  if status_awb is null then
    insert into dbo.faturaciaitem_pendencia (sig_transportadora, fatura, num_awb, id_log_tipo)
    values (transp, numero, documento, 1);
  end if;
  perform dbo.faturacia_atualiza_totais(transp, numero);
end $$;

-- STORED_FATURACIAITEM_VERIFICA_AWB: whether a dispatch note of the carrier's AWB is already on a
-- client invoice (ret_ok). An AWB without notes, or one the forwarder has not registered, has none.
create function dbo.stored_faturaciaitem_verifica_awb(sig_transportadora varchar(3), awb varchar(20), out ret_ok boolean)
language sql stable as $$
  select exists (select 1
                   from dbo.awb_nds x
                   join dbo.nota_despacho n on n.cod_grupoempresa = x.cod_grupoempresa and n.numero_nd = x.numero_nd
                  where x.sig_transportadora = upper(btrim($1)) and x.sig_awb = btrim($2) and n.ext_cod_fatura is not null)
$$;

-- Moves an item charged under an AWB the forwarder has not registered to the right, registered
-- number and settles its pending. The answer is a message for the clerk either way.
create function dbo.stored_altera_awb_faturaciaitem_nao_cadastrado(
  sig_transportadora varchar(3), fatura varchar(20), num_awb_atual varchar(20), num_awb_novo varchar(20),
  usuario varchar(25), inout ret_msg varchar(255))
language plpgsql as $$
declare
  transp varchar(3) := upper(btrim(stored_altera_awb_faturaciaitem_nao_cadastrado.sig_transportadora));
  numero varchar(20) := upper(btrim(stored_altera_awb_faturaciaitem_nao_cadastrado.fatura));
  atual varchar(20) := btrim(num_awb_atual);
  novo varchar(20) := btrim(num_awb_novo);
  pendencia bigint;
begin
  if exists (select 1 from dbo.faturacia f where f.sig_transportadora = transp and f.fatura = numero and f.status = 'P') then
    ret_msg := 'Fatura paga: o AWB não pode ser alterado.';
    return;
  end if;
  select p.seq into pendencia
    from dbo.faturaciaitem_pendencia p
   where p.sig_transportadora = transp and p.fatura = numero and p.num_awb = atual and p.id_log_tipo = 1
     and p.dt_liquidacao is null
   order by p.seq desc limit 1
     for update;
  if pendencia is null then
    ret_msg := 'Não é possível alterar o registro selecionado.';
    return;
  end if;
  if coalesce(novo, '') = '' then
    ret_msg := 'Informe o número do AWB.';
    return;
  end if;
  if not exists (select 1 from dbo.awb w where w.sig_transportadora = transp and w.awb = novo) then
    ret_msg := 'AWB ' || novo || ' não cadastrado.';
    return;
  end if;
  if exists (select 1 from dbo.faturaciaitem i where i.sig_transportadora = transp and i.fatura = numero and i.num_awb = novo) then
    ret_msg := 'AWB ' || novo || ' já está na fatura ' || numero || '.';
    return;
  end if;
  update dbo.faturaciaitem i set num_awb = novo
   where i.sig_transportadora = transp and i.fatura = numero and i.num_awb = atual;
  update dbo.faturaciaitem_pendencia p
     set num_awb = novo, dt_liquidacao = localtimestamp, usuario_liquidacao = left(dbo.getusuariosessao(), 25)
   where p.seq = pendencia;
  ret_msg := 'AWB alterado de ' || atual || ' para ' || novo || '.';
end $$;

-- One history line per change of an item, in the clerk's words, stamped with the session's user.
create function dbo.faturaciaitem_registra_historico()
returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  linha dbo.faturaciaitem := case when tg_op = 'DELETE' then old else new end;
  acao varchar(500);
begin
  if tg_op = 'INSERT' then
    acao := 'Inclusão: valor ' || coalesce(to_char(new.valor, 'FM999999990.00'), '0')
            || ', calculado ' || coalesce(to_char(new.valor_calc, 'FM999999990.00'), '-');
  elsif tg_op = 'DELETE' then
    acao := 'Exclusão';
  elsif new.num_awb is distinct from old.num_awb then
    acao := 'AWB alterado de ' || old.num_awb || ' para ' || new.num_awb;
  elsif new.status_divergencia is distinct from old.status_divergencia then
    acao := 'Divergência ' || case new.status_divergencia when 'L' then 'liberada' else 'pendente' end;
  elsif new.obs_divergencia is distinct from old.obs_divergencia
     or new.responsabilidade_divergencia is distinct from old.responsabilidade_divergencia then
    acao := 'Observação da divergência alterada';
  elsif row(new.*) is distinct from row(old.*) then
    acao := 'Alteração';
  else
    return null;
  end if;
  insert into dbo.faturaciaitem_log (sig_transportadora, fatura, num_awb, usuario, acao)
  values (linha.sig_transportadora, linha.fatura, linha.num_awb, left(dbo.getusuariosessao(), 15), acao);
  return null;
end $$;

create trigger faturaciaitem_historico after insert or update or delete on dbo.faturaciaitem
  for each row execute function dbo.faturaciaitem_registra_historico();

-- Keeps the logged user's web session alive during a long load: its expiry moves on by half an
-- hour. Answers 1 when the session is the user's, 0 otherwise.
create function dbo.stored_atualiza_sessao(session varchar(20))
returns integer
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  renovadas integer;
begin
  perform dbo.exige_usuario();
  update dbo.internet_session i
     set dt_expira = greatest(coalesce(i.dt_expira, now()), now() + interval '30 minutes')
   where i.session_id = dbo.hash_sessao_web(stored_atualiza_sessao.session)
     and upper(i.username) = upper(left(dbo.getusuariosessao(), 10));
  get diagnostics renovadas = row_count;
  return renovadas;
end $$;

-- The session table a sheet of items is read into (by COPY, in the sheet's order), created or
-- emptied.
create function dbo.prepara_importacao_faturaciaitem() returns void
language plpgsql as $$
begin
  create temp table if not exists auximpfaturaciaitem (
    awb varchar(20), valor numeric(19,4), servico varchar(255), sig_origem varchar(3), sig_destino varchar(255));
  truncate auximpfaturaciaitem;
end $$;

-- STORED_IMPORTA_FATURACIAITEM: stages the sheet of items read into the session table as the
-- invoice of the carrier and number (which must exist), under the web session id, for the
-- check's load. Rows without an AWB number are skipped. Answers the items staged.
create function dbo.stored_importa_faturaciaitem(sig varchar(3), fatura varchar(20), session varchar(64))
returns integer
language plpgsql as $$
declare
  transp varchar(3) := upper(btrim(sig));
  numero varchar(20) := upper(btrim(stored_importa_faturaciaitem.fatura));
  cabecalho dbo.faturacia;
  itens integer;
begin
  if coalesce(btrim(session), '') = '' then
    raise exception 'Sessão de importação não informada.';
  end if;
  select f.* into cabecalho from dbo.faturacia f where f.sig_transportadora = transp and f.fatura = numero;
  if cabecalho.fatura is null then
    raise exception 'Fatura % da transportadora % não cadastrada.', numero, transp;
  end if;
  delete from tempdb.importafatcia i where i.session = stored_importa_faturaciaitem.session;
  insert into tempdb.importafatcia (session, cia, fatura, dtvencimento)
  values (stored_importa_faturaciaitem.session, transp, numero, cabecalho.vencimento_fat);
  insert into tempdb.importafatciaitem (session, ordem, awb, vlawb, origem, destino)
  select stored_importa_faturaciaitem.session, row_number() over (order by a.ctid), btrim(a.awb), coalesce(a.valor, 0),
         nullif(upper(btrim(a.sig_origem)), ''), nullif(left(upper(btrim(a.sig_destino)), 3), '')
    from pg_temp.auximpfaturaciaitem a
   where coalesce(btrim(a.awb), '') <> '';
  get diagnostics itens = row_count;
  if itens = 0 then
    delete from tempdb.importafatcia i where i.session = stored_importa_faturaciaitem.session;
    raise exception 'A planilha não tem AWBs / CTRCs.';
  end if;
  return itens;
end $$;

-- STORED_PLANILHA_IMPORTACAO_FATURACIAITEM: the result sheet of a sheet of items imported under
-- the web session: each staged item in the sheet's order with the amount billed, the amount the
-- check calculated and its grade.
create function dbo.stored_planilha_importacao_faturaciaitem(sessao varchar)
returns table (item integer, fatura varchar, awb varchar, origem varchar, destino varchar, valor_cobrado numeric,
               valor_calculado numeric, situacao varchar)
language sql stable as $$
  select i.ordem, f.fatura, i.awb, i.origem, i.destino, i.vlawb, i.vlawbcalc, coalesce(i.stawb, 'Não conferido')::varchar
    from tempdb.importafatciaitem i
    join tempdb.importafatcia f on f.session = i.session
   where i.session = $1
   order by i.ordem
$$;
