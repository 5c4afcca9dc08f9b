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
