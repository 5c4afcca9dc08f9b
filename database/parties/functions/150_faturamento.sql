-- Record procedures of a client's billing settings and the questions the billing tab asks.

-- The CNPJ root of a tax id (dbo.raiz_cnpj): its first eight characters, in upper case.
create function dbo.radical_cnpj(codigo varchar) returns varchar
language sql immutable as $$
  select upper(left(btrim(codigo), 8))
$$;

-- A tax id as typed or stored with its punctuation ("12.ABC.345/01DE-35"): its digits and
-- letters only, in upper case; the letters of an alphanumeric CNPJ stay.
create function dbo.cnpj_sem_mascara(codigo varchar) returns varchar
language sql immutable as $$
  select regexp_replace(upper(codigo), '[^0-9A-Z]', '', 'g')
$$;

-- Whether the client has active freight services of its own (its dispatch notes are then priced
-- by them, and the redispatch charge is not to be blocked by a clerk without the right).
create function dbo.isservico_cliente(codigo_cnpj_cpf varchar) returns boolean
language plpgsql stable as $$
begin
  return exists (select 1 from dbo.servico s
                  where s.cd_cnpj_cpf = btrim(isservico_cliente.codigo_cnpj_cpf) and not s.inativo);
end;
$$;

-- Writes the billing term of a billing party: 'I' and 'A' both keep one row for it (whichever
-- is sent, the row that exists is changed and a missing one is created), 'E' removes it.
create function dbo.stored_iae_cliente_prazo_fatura(tipo varchar(1), codigo_cnpj_cpf varchar(14),
                                                    itm_id_prazo_pag integer, prazo_fat integer,
                                                    prazo_dias varchar(20))
returns void
language plpgsql as $$
declare
  chave varchar(14) := nullif(btrim(stored_iae_cliente_prazo_fatura.codigo_cnpj_cpf), '');
begin
  if chave is null then
    raise exception 'Informe o CNPJ de Cobrança!';
  end if;
  if tipo = 'E' then
    delete from dbo.cliente_prazo_fatura p where p.codigo_cnpj_cpf = chave;
    return;
  end if;
  if tipo not in ('I', 'A') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if itm_id_prazo_pag is not null
     and not exists (select 1 from dbo.tipo_itens t where t.itd_id = itm_id_prazo_pag and t.dom_id = 1) then
    raise exception 'Periodicidade de pagamento inválida.';
  end if;
  insert into dbo.cliente_prazo_fatura as p (codigo_cnpj_cpf, itm_id_prazo_pag, prazo_dias, prazo_fat)
  values (chave, itm_id_prazo_pag, nullif(btrim(prazo_dias), ''), prazo_fat)
  on conflict on constraint cliente_prazo_fatura_pkey do update
    set itm_id_prazo_pag = excluded.itm_id_prazo_pag, prazo_dias = excluded.prazo_dias,
        prazo_fat = excluded.prazo_fat;
end;
$$;

-- Adds ('I') or removes ('E') an invoicing clerk of a billing party's company. The clerk is a
-- user of the company group; one clerk is listed once per CNPJ root, and removing it removes it
-- from the whole root (the list the clerk sees is the root's).
create function dbo.stored_iae_cliente_faturista(tipo varchar(1), codigo_cnpj_cpf varchar(14),
                                                 cod_grupoempresa integer, usuario varchar(10),
                                                 inout ret_cod_cnpj_cpf varchar(14) default null)
language plpgsql as $$
declare
  chave varchar(14) := nullif(btrim(stored_iae_cliente_faturista.codigo_cnpj_cpf), '');
  conta varchar(10) := upper(nullif(btrim(stored_iae_cliente_faturista.usuario), ''));
  grupo integer := stored_iae_cliente_faturista.cod_grupoempresa;
begin
  if chave is null then
    raise exception 'Informe o CNPJ de Cobrança!';
  end if;
  if grupo is null then
    raise exception 'Grupo do Faturista deve ser informado.';
  end if;
  if conta is null then
    raise exception 'Informe o nome do Faturista!';
  end if;
  if tipo = 'E' then
    delete from dbo.cliente_faturista f
     where dbo.radical_cnpj(f.codigo_cnpj_cpf) = dbo.radical_cnpj(chave)
       and f.cod_grupoempresa = grupo and upper(f.usuario) = conta;
    if not found then
      raise exception 'Faturista não cadastrado(a).';
    end if;
  elsif tipo = 'I' then
    if not exists (select 1 from dbo.modulousua m where m.cod_grupoempresa = grupo and upper(m.usuario) = conta) then
      raise exception 'Usuário % não pertence ao grupo %.', conta, grupo;
    end if;
    if exists (select 1 from dbo.cliente_faturista f
                where dbo.radical_cnpj(f.codigo_cnpj_cpf) = dbo.radical_cnpj(chave)
                  and f.cod_grupoempresa = grupo and upper(f.usuario) = conta) then
      raise exception 'Faturista já cadastrado para este cliente.';
    end if;
    insert into dbo.cliente_faturista (codigo_cnpj_cpf, cod_grupoempresa, usuario) values (chave, grupo, conta);
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  ret_cod_cnpj_cpf := chave;
end;
$$;

-- Adds ('I') or removes ('E') a payer that is an exception to a client's invoicing rules. Adding
-- a payer already listed sets its three flags anew.
create function dbo.stored_iae_cliente_pagador_excecao(tipo varchar(1), codigo_cnpj_cpf varchar(14),
                                                       codigo_cnpj_cpf_excecao varchar(14), aplica_fatura boolean,
                                                       aplica_nd boolean, criterio_inverso boolean,
                                                       inout ret_codigo_cnpj_cpf varchar(14) default null,
                                                       inout ret_codigo_cnpj_cpf_excecao varchar(14) default null)
language plpgsql as $$
declare
  chave varchar(14) := nullif(btrim(stored_iae_cliente_pagador_excecao.codigo_cnpj_cpf), '');
  excecao varchar(14) := nullif(btrim(stored_iae_cliente_pagador_excecao.codigo_cnpj_cpf_excecao), '');
begin
  if chave is null then
    raise exception 'Cliente não informado.';
  end if;
  if excecao is null then
    raise exception 'Informe o CNPJ do Pagador Exceção!';
  end if;
  if tipo = 'E' then
    delete from dbo.cliente_pagador_excecao p
     where p.codigo_cnpj_cpf = chave and p.codigo_cnpj_cpf_excecao = excecao;
    if not found then
      raise exception 'Pagador exceção não cadastrado(a).';
    end if;
  elsif tipo = 'I' then
    if not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = excecao) then
      raise exception 'Pagador exceção não cadastrado como cliente.';
    end if;
    if excecao = chave then
      raise exception 'O pagador exceção deve ser outro cliente.';
    end if;
    insert into dbo.cliente_pagador_excecao as p
           (codigo_cnpj_cpf, codigo_cnpj_cpf_excecao, aplica_fatura, aplica_nd, criterio_inverso)
    values (chave, excecao, coalesce(aplica_fatura, false), coalesce(aplica_nd, false),
            coalesce(criterio_inverso, false))
    on conflict on constraint cliente_pagador_excecao_pkey do update
      set aplica_fatura = excluded.aplica_fatura, aplica_nd = excluded.aplica_nd,
          criterio_inverso = excluded.criterio_inverso;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  ret_codigo_cnpj_cpf := chave;
  ret_codigo_cnpj_cpf_excecao := excecao;
end;
$$;

-- Allows ('I') or withdraws ('E') a bank on a billing party's invoices, stamped with the session's
-- user and the server's time. A bank is allowed once per CNPJ root; withdrawing it withdraws it
-- from the whole root.
create function dbo.stored_iae_cliente_banco_fatura(tipo varchar(1), codigo_cnpj_cpf varchar(14),
                                                    sig_banco varchar(2))
returns void
language plpgsql as $$
declare
  chave varchar(14) := nullif(btrim(stored_iae_cliente_banco_fatura.codigo_cnpj_cpf), '');
  sig varchar(2) := upper(nullif(btrim(stored_iae_cliente_banco_fatura.sig_banco), ''));
begin
  if chave is null then
    raise exception 'Informe o CNPJ de Cobrança!';
  end if;
  if sig is null then
    raise exception 'Informe o Banco!';
  end if;
  if tipo = 'E' then
    delete from dbo.cliente_banco_fatura b
     where dbo.radical_cnpj(b.codigo_cnpj_cpf) = dbo.radical_cnpj(chave) and b.sig_banco = sig;
    if not found then
      raise exception 'Banco não permitido para este cliente.';
    end if;
  elsif tipo = 'I' then
    if not exists (select 1 from dbo.banco b where b.sigla = sig) then
      raise exception 'Banco não Existe.';
    end if;
    if exists (select 1 from dbo.cliente_banco_fatura b
                where dbo.radical_cnpj(b.codigo_cnpj_cpf) = dbo.radical_cnpj(chave) and b.sig_banco = sig) then
      raise exception 'Banco já permitido para este cliente.';
    end if;
    insert into dbo.cliente_banco_fatura (codigo_cnpj_cpf, sig_banco, dt_hora, usuario)
    values (chave, sig, localtimestamp, left(dbo.getusuariosessao(), 10));
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
end;
$$;

-- Adds ('I') or removes ('E') a consistency check of a billing party; answers how many rows
-- changed (adding one already there and removing one not there change nothing).
create function dbo.stored_ie_cliente_consiste_faturamento(tipo varchar(1), cnpj varchar(14), itd_id integer)
returns integer
language plpgsql as $$
declare
  chave varchar(14) := nullif(btrim(stored_ie_cliente_consiste_faturamento.cnpj), '');
  item integer := stored_ie_cliente_consiste_faturamento.itd_id;
  alteradas integer;
begin
  if chave is null then
    raise exception 'Informe o CNPJ de Cobrança!';
  end if;
  if tipo = 'I' then
    if not exists (select 1 from dbo.tipo_itens t where t.itd_id = item and t.dom_id = 3) then
      raise exception 'Tipo de consistência inválido.';
    end if;
    insert into dbo.cliente_consiste_faturamento (codigo_cnpj_cpf, itd_id) values (chave, item)
    on conflict do nothing;
  elsif tipo = 'E' then
    delete from dbo.cliente_consiste_faturamento c where c.codigo_cnpj_cpf = chave and c.itd_id = item;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  get diagnostics alteradas = row_count;
  return alteradas;
end;
$$;

-- The billing companions a client's save carries (the key "faturamento" of its row): the term
-- {"prazo": {itm_id_prazo_pag, prazo_dias, prazo_fat}} and the consistency checks to add and to
-- remove {"consiste_inclui": [ids], "consiste_exclui": [ids]}, all for the billing party the save
-- settled on, so that a new client billed at its own address keeps the term typed for it. A term
-- with nothing typed creates no row.
create function dbo.grava_faturamento_cliente(cobranca varchar(14), faturamento jsonb)
returns void
language plpgsql as $$
declare
  prazo jsonb := faturamento->'prazo';
  item jsonb;
begin
  if jsonb_typeof(prazo) = 'object'
     and (exists (select 1 from dbo.cliente_prazo_fatura p where p.codigo_cnpj_cpf = cobranca)
          or coalesce(prazo->>'itm_id_prazo_pag', btrim(prazo->>'prazo_dias'), prazo->>'prazo_fat', '') <> '') then
    perform dbo.stored_iae_cliente_prazo_fatura('A', cobranca, (prazo->>'itm_id_prazo_pag')::integer,
                                                (prazo->>'prazo_fat')::integer, (prazo->>'prazo_dias')::varchar);
  end if;
  for item in select * from jsonb_array_elements(coalesce(faturamento->'consiste_inclui', '[]')) loop
    perform dbo.stored_ie_cliente_consiste_faturamento('I', cobranca, item::text::integer);
  end loop;
  for item in select * from jsonb_array_elements(coalesce(faturamento->'consiste_exclui', '[]')) loop
    perform dbo.stored_ie_cliente_consiste_faturamento('E', cobranca, item::text::integer);
  end loop;
end;
$$;
