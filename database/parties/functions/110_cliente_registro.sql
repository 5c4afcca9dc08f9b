-- The client's record procedure and the questions its screen asks while a client is typed.

-- Checks and completes a client row before it is written by stored_iae_cliente: the key is
-- kept without blanks and in upper case, a new one must carry the check digits of a CPF or CNPJ
-- (dbo.cnpj_cpf_valido), and it decides the person type ("F" up to 11 characters, "J" above); a new
-- key must not exist yet; name, street, billing street, the cities of both addresses and the
-- tariff groups are required (a new client's blank groups are the standard "PAD"); a client
-- without a billing party is its own billing party, with its own address where the billing
-- address is blank; another billing party must be a registered client. The change stamps are
-- the server's.
create function dbo.valida_cliente(tipo varchar, linha dbo.cliente) returns dbo.cliente
language plpgsql as $$
begin
  linha.codigo_cnpj_cpf := btrim(linha.codigo_cnpj_cpf);
  if tipo = 'E' then
    return linha;
  end if;
  if tipo = 'I' and coalesce(linha.codigo_cnpj_cpf, '') <> '' and not dbo.cnpj_cpf_valido(upper(linha.codigo_cnpj_cpf)) then
    raise exception 'CNPJ / CPF Inválido !!!.';
  end if;
  linha.codigo_cnpj_cpf := upper(linha.codigo_cnpj_cpf);
  if tipo = 'I' and exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = linha.codigo_cnpj_cpf) then
    raise exception 'Cliente Já Existe.';
  end if;
  if tipo = 'I' then
    linha.sig_grupoaerea := coalesce(nullif(btrim(linha.sig_grupoaerea), ''), 'PAD');
    linha.sig_gruporodoviario := coalesce(nullif(btrim(linha.sig_gruporodoviario), ''), 'PAD');
    linha.sig_grupocorreio := coalesce(nullif(btrim(linha.sig_grupocorreio), ''), 'PAD');
    linha.sig_grupoexpressa := coalesce(nullif(btrim(linha.sig_grupoexpressa), ''), 'PAD');
    linha.sig_grupogeneralidade := coalesce(nullif(btrim(linha.sig_grupogeneralidade), ''), 'PAD');
    linha.sig_grupoalternativa := coalesce(nullif(btrim(linha.sig_grupoalternativa), ''), 'PAD');
  end if;
  linha.cod_cnpj_cpf_cob := nullif(btrim(linha.cod_cnpj_cpf_cob), '');
  if linha.cod_cnpj_cpf_cob is null then
    linha.cod_cnpj_cpf_cob := linha.codigo_cnpj_cpf;
    linha.cep_cob := coalesce(linha.cep_cob, linha.cep);
    linha.end_cob_log := coalesce(linha.end_cob_log, linha.endereco_log);
    linha.end_cob := coalesce(nullif(btrim(linha.end_cob), ''), linha.endereco);
    linha.end_cob_nr := coalesce(linha.end_cob_nr, linha.endereco_nr);
    linha.end_cob_compl := coalesce(linha.end_cob_compl, linha.endereco_compl);
    linha.bairro_cob := coalesce(linha.bairro_cob, linha.bairro);
    linha.cod_cidade_cob := coalesce(linha.cod_cidade_cob, linha.cod_cidade);
  end if;
  if coalesce(linha.codigo_cnpj_cpf, '') = '' or coalesce(btrim(linha.nome), '') = ''
     or coalesce(btrim(linha.endereco), '') = '' or coalesce(btrim(linha.end_cob), '') = ''
     or linha.cod_cidade is null or linha.cod_cidade_cob is null
     or coalesce(btrim(linha.sig_grupogeneralidade), '') = '' or coalesce(btrim(linha.sig_grupoaerea), '') = ''
     or coalesce(btrim(linha.sig_gruporodoviario), '') = '' or coalesce(btrim(linha.sig_grupocorreio), '') = ''
     or coalesce(btrim(linha.sig_grupoexpressa), '') = '' then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if linha.cod_cnpj_cpf_cob <> linha.codigo_cnpj_cpf
     and not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = linha.cod_cnpj_cpf_cob) then
    raise exception 'CNPJ - CPF da cobrança não localizado!';
  end if;
  linha.tipo_fj := case when length(linha.codigo_cnpj_cpf) <= 11 then 'F' else 'J' end;
  linha.check_list := false;
  linha.usua_alteracao := left(dbo.getusuariosessao(), 50);
  if tipo = 'A' then
    linha.data_alteracao := localtimestamp;
  end if;
  return linha;
end;
$$;

-- Inserts ('I'), changes ('A') or deletes ('E') a client. The row comes as one JSON object
-- keyed by the column names (the client has more columns than a function may have arguments);
-- keys that are not columns are ignored and a missing or null column takes its default on
-- insert; the key "faturamento" carries the billing term and consistency checks of the billing
-- party (dbo.grava_faturamento_cliente), the key "comprovantes" the list of required documents the
-- screen showed (dbo.grava_comprovantes_cliente). The row passes through valida_cliente first; the
-- saved key is given back.
create function dbo.stored_iae_cliente(tipo varchar(1), linha jsonb, inout retornacnpj_cpf varchar(14) default null)
language plpgsql as $$
declare
  registro dbo.cliente;
  valores jsonb;
  colunas text;
  alteradas integer;
begin
  if tipo not in ('I', 'A', 'E') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  linha := coalesce(linha, '{}');
  -- The key is compared without blanks around it, and so it must fit its column.
  linha := jsonb_set(linha, '{codigo_cnpj_cpf}', coalesce(to_jsonb(btrim(linha->>'codigo_cnpj_cpf')), 'null'));
  registro := dbo.valida_cliente(tipo, jsonb_populate_record(null::dbo.cliente, linha));
  if tipo = 'E' then
    perform dbo.exclui_cliente(registro.codigo_cnpj_cpf);
  elsif tipo = 'I' then
    valores := jsonb_strip_nulls(to_jsonb(registro));
    select string_agg(quote_ident(k), ', ') into colunas from jsonb_object_keys(valores) as k;
    execute format('insert into dbo.cliente (%1$s) select %1$s from jsonb_populate_record(null::dbo.cliente, $1)',
                   colunas)
      using valores;
  else
    select string_agg(quote_ident(a.attname), ', ' order by a.attnum) into colunas
      from pg_attribute a
     where a.attrelid = 'dbo.cliente'::regclass and a.attnum > 0 and not a.attisdropped
       and a.attname <> 'codigo_cnpj_cpf';
    execute format('update dbo.cliente t set (%1$s) = (select %1$s from jsonb_populate_record(null::dbo.cliente, $1)) '
                   'where t.codigo_cnpj_cpf = $2', colunas)
      using to_jsonb(registro), registro.codigo_cnpj_cpf;
    get diagnostics alteradas = row_count;
    if alteradas = 0 then
      raise exception 'Cliente não cadastrado(a).';
    end if;
  end if;
  -- The billing companions of the row are written in the same transaction as the row.
  if tipo <> 'E' and jsonb_typeof(linha->'faturamento') = 'object' then
    perform dbo.grava_faturamento_cliente(registro.cod_cnpj_cpf_cob, linha->'faturamento');
  end if;
  if tipo <> 'E' and jsonb_typeof(linha->'comprovantes') = 'array' then
    perform dbo.grava_comprovantes_cliente(registro.codigo_cnpj_cpf, linha->'comprovantes');
  end if;
  perform dbo.registra_alteracao_cliente(tipo, coalesce((select c from dbo.cliente c
                                                          where c.codigo_cnpj_cpf = registro.codigo_cnpj_cpf),
                                                        registro));
  retornacnpj_cpf := registro.codigo_cnpj_cpf;
end;
$$;

-- Records a save of a client (`tipo` 'I', 'A' or 'E') with the row as it was left, stamped with
-- the bound user: the program's role writes this history only through here.
create function dbo.registra_alteracao_cliente(tipo varchar, linha dbo.cliente)
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
  perform dbo.exige_usuario();
  insert into dbo.cliente_alteracoes (usuario_alteracao, tipo, linha)
  values (dbo.usuario_carimbo(null), registra_alteracao_cliente.tipo, registra_alteracao_cliente.linha);
end;
$$;

-- The recorded saves of a client, newest first, under the captions of the history grid.
create function dbo.stored_fk_cliente_alteracoes(codigo_cnpj_cpf varchar(14))
returns table ("ID" bigint, "DT. Alteração" timestamp, "Usuário Alteração" varchar, "Operação" text,
               "Razão Social" varchar, "Endereço" varchar, "Nr." varchar, "Cidade" varchar, "UF" varchar,
               "CNPJ/CPF Cobrança" varchar, "Insc. Estadual" varchar, "Grupo Aéreo" varchar,
               "Grupo Rodoviário" varchar, "Grupo Generalidade" varchar, "Acordo Comercial" varchar,
               "Situação Crédito" varchar)
language sql stable as $$
  select a.id, a.dt_alteracao, a.usuario_alteracao,
         case a.tipo when 'I' then 'INCLUSÃO' when 'A' then 'ALTERAÇÃO' else 'EXCLUSÃO' end,
         (a.linha).nome, (a.linha).endereco, (a.linha).endereco_nr, d.descricao, d.sig_estado,
         (a.linha).cod_cnpj_cpf_cob, (a.linha).insc_est, (a.linha).sig_grupoaerea, (a.linha).sig_gruporodoviario,
         (a.linha).sig_grupogeneralidade, (a.linha).acordo_comercial, (a.linha).situacao_credito
    from dbo.cliente_alteracoes a
    left join dbo.cidade d on d.codigo = (a.linha).cod_cidade
   where (a.linha).codigo_cnpj_cpf = btrim($1)
   order by a.id desc
$$;

-- Whether a client exists and, when it does, its name and own address as the billing party
-- of another client takes it: postal code, street type, number, street, complement, district,
-- city name and state.
create function dbo.stored_fk_cliente(codigo_cnpj_cpf varchar(14), out retorna varchar(3),
                                      out retnome varchar(100), out retcep varchar(8),
                                      out retlog varchar(10), out retendnr varchar(6),
                                      out retendereco varchar(40), out retendcompl varchar(20),
                                      out retbairro varchar(20), out retcidade varchar(50),
                                      out retestado varchar(2))
language sql stable as $$
  select dbo.simnao(c.codigo_cnpj_cpf is not null), c.nome, c.cep, c.endereco_log, c.endereco_nr,
         c.endereco, c.endereco_compl, c.bairro, d.descricao, d.sig_estado
    from (select 1) as um
    left join dbo.cliente c on c.codigo_cnpj_cpf = btrim(stored_fk_cliente.codigo_cnpj_cpf)
    left join dbo.cidade d on d.codigo = c.cod_cidade
$$;
