-- The breakdown of a manual commission entry into ND complements, and the files attached to it.

-- Refuses a change to an entry that belongs to a payment document, or to one that does not exist.
create function comissao_agentes.exige_lancamento_aberto(sig_agente varchar, seq_lancamento integer)
returns void
language plpgsql stable as $$
declare
  historico integer;
begin
  select l.num_historico into historico
    from comissao_agentes.movimentocomissao_lancamento l
   where l.sig_agente = upper(exige_lancamento_aberto.sig_agente)
     and l.seq_lancamento = exige_lancamento_aberto.seq_lancamento;
  if not found then
    raise exception 'Lançamento % do agente % não cadastrado.', seq_lancamento, upper(sig_agente);
  end if;
  if historico is not null then
    raise exception 'Lançamento % já pago no documento %. Não é permitido alterar.', seq_lancamento, historico;
  end if;
end;
$$;

-- The sum of an entry's complements (0 without any).
create function comissao_agentes.soma_complementos_lancamento(sigla_agente varchar, seq_lancamento integer)
returns numeric(19,4)
language sql stable as $$
  select coalesce(sum(c.vl_complemento), 0)::numeric(19,4)
    from comissao_agentes.movimentocomissao_lancamento_complemento c
   where c.sigla_agente = upper($1) and c.seq_lancamento = $2
$$;

-- Empty when the complements cover the entry's value (an entry of value 0 or below needs none);
-- otherwise why the breakdown may not be left.
create function comissao_agentes.falta_complemento_lancamento(sigla_agente varchar, seq_lancamento integer)
returns varchar(200)
language sql stable as $$
  select case when comissao_agentes.soma_complementos_lancamento($1, $2)
                   < coalesce((select l.vl_lancamento from comissao_agentes.movimentocomissao_lancamento l
                                where l.sig_agente = upper($1) and l.seq_lancamento = $2), 0)
              then 'A SOMA DOS VALOES DE COMPLEMENTO É MENOR DO QUE O VALOR PAGO NO LANÇAMENTO!'
              else '' end::varchar(200)
$$;

-- Adds ("I") or removes ("E") one complement of an entry. The ND must exist; each ND and
-- reference is complemented once per entry; an entry already paid keeps its complements.
create function comissao_agentes.stored_iae_movimentocomissao_lancamento_complemento(
  tipo varchar(1), sigla_agente varchar(3), seq_lancamento integer, cod_grupoempresa integer, numero_nd integer,
  comissao_ref varchar(1), vl_complemento numeric(19,4))
returns void
language plpgsql as $$
declare
  agente varchar(3) := upper(btrim(sigla_agente));
begin
  perform comissao_agentes.exige_lancamento_aberto(agente, seq_lancamento);
  if tipo = 'I' then
    if comissao_ref is null or comissao_ref not in ('C', 'E', 'A') then
      raise exception 'Referência do complemento inválida: %', coalesce(comissao_ref, '(vazia)');
    end if;
    if vl_complemento is null then
      raise exception 'Informe o valor do complemento.';
    end if;
    perform 1 from dbo.nota_despacho n
     where n.cod_grupoempresa = stored_iae_movimentocomissao_lancamento_complemento.cod_grupoempresa
       and n.numero_nd = stored_iae_movimentocomissao_lancamento_complemento.numero_nd;
    if not found then
      raise exception 'ND %/% não cadastrada.', cod_grupoempresa, numero_nd;
    end if;
    begin
      insert into comissao_agentes.movimentocomissao_lancamento_complemento
        (sigla_agente, seq_lancamento, cod_grupoempresa, numero_nd, comissao_ref, vl_complemento)
      values (agente, seq_lancamento, cod_grupoempresa, numero_nd, comissao_ref, vl_complemento);
    exception when unique_violation then
      raise exception 'A ND %/% já tem complemento com esta referência neste lançamento.', cod_grupoempresa, numero_nd;
    end;
  elsif tipo = 'E' then
    delete from comissao_agentes.movimentocomissao_lancamento_complemento c
     where c.sigla_agente = agente
       and c.seq_lancamento = stored_iae_movimentocomissao_lancamento_complemento.seq_lancamento
       and c.cod_grupoempresa = stored_iae_movimentocomissao_lancamento_complemento.cod_grupoempresa
       and c.numero_nd = stored_iae_movimentocomissao_lancamento_complemento.numero_nd
       and c.comissao_ref = stored_iae_movimentocomissao_lancamento_complemento.comissao_ref;
  else
    raise exception 'Tipo de operação inválido: %', tipo;
  end if;
end;
$$;

-- Attaches a file to a one-off entry ("I": the entry's next sequence, numbered under a lock on the
-- entry) or removes one ("E", by its sequence), as for an invoice's files. The entry's key comes
-- back for the screen to list its files again; ret_id_seq is the file's sequence.
create function dbo.stored_iae_movimentocomissao_lancamento_arquivos(
  tipo varchar(1), id_seq integer, sig_agente varchar(3), seq_lancamento integer, ole_doc bytea,
  ole_filename varchar(255), id_tp_doc integer, dt_inclusao timestamp, ds_user varchar(15),
  inout ret_id_seq integer, out ret_sig_agente varchar(3), out ret_seq_lancamento integer)
language plpgsql as $$
declare
  agente varchar(3) := upper(btrim(stored_iae_movimentocomissao_lancamento_arquivos.sig_agente));
  nome varchar(255) := dbo.nome_arquivo_vinculado(stored_iae_movimentocomissao_lancamento_arquivos.ole_filename);
begin
  if tipo = 'I' then
    perform 1 from comissao_agentes.movimentocomissao_lancamento l
     where l.sig_agente = agente and l.seq_lancamento = stored_iae_movimentocomissao_lancamento_arquivos.seq_lancamento
       for update;
    if not found then
      raise exception 'Lançamento % do agente % não cadastrado.', seq_lancamento, agente;
    end if;
    perform dbo.exige_arquivo_vinculado(ole_doc, nome);
    insert into korvelta_check_list.movimentocomissao_lancamento_arquivos
      (sig_agente, seq_lancamento, id_seq, ole_doc, ole_filename, id_tp_doc, dt_inclusao, ds_user)
    select agente, stored_iae_movimentocomissao_lancamento_arquivos.seq_lancamento, coalesce(max(a.id_seq), 0) + 1,
           stored_iae_movimentocomissao_lancamento_arquivos.ole_doc, nome,
           stored_iae_movimentocomissao_lancamento_arquivos.id_tp_doc, localtimestamp(0),
           left(dbo.getusuariosessao(), 15)
      from korvelta_check_list.movimentocomissao_lancamento_arquivos a
     where a.sig_agente = agente and a.seq_lancamento = stored_iae_movimentocomissao_lancamento_arquivos.seq_lancamento
    returning korvelta_check_list.movimentocomissao_lancamento_arquivos.id_seq into ret_id_seq;
  elsif tipo = 'A' then
    update korvelta_check_list.movimentocomissao_lancamento_arquivos a
       set id_tp_doc = stored_iae_movimentocomissao_lancamento_arquivos.id_tp_doc
     where a.sig_agente = agente and a.seq_lancamento = stored_iae_movimentocomissao_lancamento_arquivos.seq_lancamento
       and a.id_seq = stored_iae_movimentocomissao_lancamento_arquivos.id_seq;
    ret_id_seq := stored_iae_movimentocomissao_lancamento_arquivos.id_seq;
  elsif tipo = 'E' then
    delete from korvelta_check_list.movimentocomissao_lancamento_arquivos a
     where a.sig_agente = agente and a.seq_lancamento = stored_iae_movimentocomissao_lancamento_arquivos.seq_lancamento
       and a.id_seq = stored_iae_movimentocomissao_lancamento_arquivos.id_seq;
    ret_id_seq := stored_iae_movimentocomissao_lancamento_arquivos.id_seq;
  else
    raise exception 'Tipo de operação inválido: %', tipo;
  end if;
  ret_sig_agente := agente;
  ret_seq_lancamento := stored_iae_movimentocomissao_lancamento_arquivos.seq_lancamento;
end;
$$;

-- Saves an entry type: "I" a new one (the next code), "A" a change, "E" a deletion (refused while
-- an entry uses it). The saved code comes back in ret_id_lancamento_tipo.
create function comissao_agentes.stored_iae_movimentocomissao_lancamento_tipo(
  tipo varchar(1), id_lancamento_tipo integer, ds_lancamento_tipo varchar(255), tp_desconto boolean,
  inout ret_id_lancamento_tipo integer, especifica_nd boolean)
language plpgsql as $$
declare
  descricao varchar(255) := nullif(btrim(ds_lancamento_tipo), '');
begin
  if tipo in ('I', 'A') and descricao is null then
    raise exception 'Informe a descrição do lançamento.';
  end if;
  if tipo = 'I' then
    lock table comissao_agentes.movimentocomissao_lancamento_tipo in share row exclusive mode;
    insert into comissao_agentes.movimentocomissao_lancamento_tipo as t
      (id_lancamento_tipo, ds_lancamento_tipo, tp_desconto, especifica_nd)
    select coalesce(max(x.id_lancamento_tipo), 0) + 1, descricao,
           coalesce(stored_iae_movimentocomissao_lancamento_tipo.tp_desconto, false),
           coalesce(stored_iae_movimentocomissao_lancamento_tipo.especifica_nd, false)
      from comissao_agentes.movimentocomissao_lancamento_tipo x
    returning t.id_lancamento_tipo into ret_id_lancamento_tipo;
  elsif tipo = 'A' then
    update comissao_agentes.movimentocomissao_lancamento_tipo t
       set ds_lancamento_tipo = descricao, tp_desconto = coalesce(stored_iae_movimentocomissao_lancamento_tipo.tp_desconto, false),
           especifica_nd = coalesce(stored_iae_movimentocomissao_lancamento_tipo.especifica_nd, false)
     where t.id_lancamento_tipo = stored_iae_movimentocomissao_lancamento_tipo.id_lancamento_tipo;
    ret_id_lancamento_tipo := id_lancamento_tipo;
  elsif tipo = 'E' then
    begin
      delete from comissao_agentes.movimentocomissao_lancamento_tipo t
       where t.id_lancamento_tipo = stored_iae_movimentocomissao_lancamento_tipo.id_lancamento_tipo;
    exception when foreign_key_violation then
      raise exception 'Tipo de lançamento em uso. Não é permitido excluir.';
    end;
    ret_id_lancamento_tipo := null;
  else
    raise exception 'Tipo de operação inválido: %', tipo;
  end if;
end;
$$;

-- The next sequence of an agent's manual entries of one kind, under a lock of that agent and kind
-- so that two clerks saving at once get their own numbers.
create function comissao_agentes.proxima_sequencia_lancamento(tabela regclass, sig_agente varchar)
returns integer
language plpgsql as $$
declare
  proxima integer;
begin
  perform pg_advisory_xact_lock(hashtext(tabela::text), hashtext(sig_agente));
  execute format('select coalesce(max(seq_lancamento), 0) + 1 from %s where sig_agente = $1', tabela)
    into proxima using sig_agente;
  return proxima;
end;
$$;

-- Saves a one-off entry: "I" a new one (the agent's next sequence), "A" a change, "E" a deletion.
-- An entry already paid stays as it is. The saved key comes back in ret_sig_agente /
-- ret_seq_lancamento.
create function comissao_agentes.stored_iae_movimentocomissao_lancamento(
  tipo varchar(1), sig_agente varchar(3), seq_lancamento integer, periodo_inicial timestamp, periodo_final timestamp,
  id_lancamento_tipo integer, vl_lancamento numeric(19,4), cm_lancamento varchar(1000),
  out ret_sig_agente varchar(3), out ret_seq_lancamento integer, empresa_ref varchar(1))
language plpgsql as $$
declare
  agente varchar(3) := upper(btrim(sig_agente));
begin
  if tipo in ('I', 'A') then
    if agente is null or agente = '' then
      raise exception 'Informe o agente.';
    end if;
    if periodo_inicial is null or periodo_final is null then
      raise exception 'Informe o período do lançamento.';
    end if;
    if periodo_final < periodo_inicial then
      raise exception 'O período final é anterior ao inicial.';
    end if;
    if vl_lancamento is null then
      raise exception 'Informe o valor do lançamento.';
    end if;
    if coalesce(empresa_ref, 'K') not in ('K', 'V') then
      raise exception 'Empresa do lançamento inválida: %', empresa_ref;
    end if;
  end if;
  if tipo in ('A', 'E') then
    perform comissao_agentes.exige_lancamento_aberto(agente, seq_lancamento);
  end if;
  if tipo = 'I' then
    ret_seq_lancamento := comissao_agentes.proxima_sequencia_lancamento('comissao_agentes.movimentocomissao_lancamento', agente);
    insert into comissao_agentes.movimentocomissao_lancamento
      (sig_agente, seq_lancamento, periodo_inicial, periodo_final, id_lancamento_tipo, vl_lancamento, cm_lancamento, empresa_ref)
    values (agente, ret_seq_lancamento, periodo_inicial, periodo_final, id_lancamento_tipo, vl_lancamento, cm_lancamento,
            coalesce(empresa_ref, 'K'));
  elsif tipo = 'A' then
    update comissao_agentes.movimentocomissao_lancamento l
       set periodo_inicial = stored_iae_movimentocomissao_lancamento.periodo_inicial,
           periodo_final = stored_iae_movimentocomissao_lancamento.periodo_final,
           id_lancamento_tipo = stored_iae_movimentocomissao_lancamento.id_lancamento_tipo,
           vl_lancamento = stored_iae_movimentocomissao_lancamento.vl_lancamento,
           cm_lancamento = stored_iae_movimentocomissao_lancamento.cm_lancamento,
           empresa_ref = coalesce(stored_iae_movimentocomissao_lancamento.empresa_ref, 'K')
     where l.sig_agente = agente and l.seq_lancamento = stored_iae_movimentocomissao_lancamento.seq_lancamento;
    ret_seq_lancamento := seq_lancamento;
  elsif tipo = 'E' then
    delete from comissao_agentes.movimentocomissao_lancamento l
     where l.sig_agente = agente and l.seq_lancamento = stored_iae_movimentocomissao_lancamento.seq_lancamento;
    ret_seq_lancamento := null;
  else
    raise exception 'Tipo de operação inválido: %', tipo;
  end if;
  ret_sig_agente := agente;
end;
$$;

-- Saves a constant entry: "I" a new one (the agent's next sequence), "A" a change, "E" a deletion.
create function comissao_agentes.stored_iae_movimentocomissao_lancamento_constante(
  tipo varchar(1), sig_agente varchar(3), seq_lancamento integer, id_lancamento_tipo integer,
  vl_lancamento numeric(19,4), cm_lancamento varchar(1000), inout ret_sig_agente varchar(3),
  inout ret_seq_lancamento integer, inativo boolean, vigencia timestamp, dt_inicio timestamp)
language plpgsql as $$
declare
  agente varchar(3) := upper(btrim(sig_agente));
begin
  if tipo in ('I', 'A') then
    if agente is null or agente = '' then
      raise exception 'Informe o agente.';
    end if;
    if vl_lancamento is null then
      raise exception 'Informe o valor do lançamento.';
    end if;
    if dt_inicio is null then
      raise exception 'Informe a data inicial.';
    end if;
    if vigencia < dt_inicio then
      raise exception 'A data final é anterior à inicial.';
    end if;
  end if;
  if tipo = 'I' then
    ret_seq_lancamento := comissao_agentes.proxima_sequencia_lancamento('comissao_agentes.movimentocomissao_lancamento_constante', agente);
    insert into comissao_agentes.movimentocomissao_lancamento_constante
      (sig_agente, seq_lancamento, id_lancamento_tipo, vl_lancamento, cm_lancamento, inativo, dt_inicio, vigencia)
    values (agente, ret_seq_lancamento, id_lancamento_tipo, vl_lancamento, cm_lancamento, coalesce(inativo, false), dt_inicio,
            vigencia);
  elsif tipo = 'A' then
    update comissao_agentes.movimentocomissao_lancamento_constante l
       set id_lancamento_tipo = stored_iae_movimentocomissao_lancamento_constante.id_lancamento_tipo,
           vl_lancamento = stored_iae_movimentocomissao_lancamento_constante.vl_lancamento,
           cm_lancamento = stored_iae_movimentocomissao_lancamento_constante.cm_lancamento,
           inativo = coalesce(stored_iae_movimentocomissao_lancamento_constante.inativo, false),
           dt_inicio = stored_iae_movimentocomissao_lancamento_constante.dt_inicio,
           vigencia = stored_iae_movimentocomissao_lancamento_constante.vigencia
     where l.sig_agente = agente and l.seq_lancamento = stored_iae_movimentocomissao_lancamento_constante.seq_lancamento;
    ret_seq_lancamento := seq_lancamento;
  elsif tipo = 'E' then
    delete from comissao_agentes.movimentocomissao_lancamento_constante l
     where l.sig_agente = agente and l.seq_lancamento = stored_iae_movimentocomissao_lancamento_constante.seq_lancamento;
    ret_seq_lancamento := null;
  else
    raise exception 'Tipo de operação inválido: %', tipo;
  end if;
  ret_sig_agente := agente;
end;
$$;

-- What the agent's manual entries complement an ND by, for one reference ("C", "E" or "A").
create function dbo.getvlcomplemento(sig_agente varchar, cod_grupoempresa integer, numero_nd integer, comissao_ref varchar)
returns numeric(19,4)
language sql stable as $$
  select coalesce(sum(c.vl_complemento), 0)::numeric(19,4)
    from comissao_agentes.movimentocomissao_lancamento_complemento c
   where c.cod_grupoempresa = $2 and c.numero_nd = $3 and c.sigla_agente = upper($1) and c.comissao_ref = $4
$$;

-- Carries an entry's complements into the agent's unpaid commission entries of those NDs and
-- references, in one statement: the complement becomes what all the agent's entries complement
-- that ND by, and the total moves by the difference.
create function comissao_agentes.stored_atualiza_nds_lancamento_complemento(sigla_agente varchar(3), seq_lancamento integer)
returns void
language sql as $$
  update comissao_agentes.movimentocomissao m
     set vl_complemento = n.novo,
         tot_valores = coalesce(m.tot_valores, 0) - coalesce(m.vl_complemento, 0) + n.novo
    from (select distinct c.cod_grupoempresa, c.numero_nd, c.comissao_ref,
                 dbo.getvlcomplemento(c.sigla_agente, c.cod_grupoempresa, c.numero_nd, c.comissao_ref) as novo
            from comissao_agentes.movimentocomissao_lancamento_complemento c
           where c.sigla_agente = upper($1) and c.seq_lancamento = $2) n
   where m.sig_agente = upper($1) and m.cod_grupoempresa = n.cod_grupoempresa and m.num_nd = n.numero_nd
     and m.comissao_ref = n.comissao_ref and m.status <> 'B'
$$;
