-- Fixed-width fields of the PROCEDA files the database writes (database/edi/PROCEDA.md): a text
-- left-aligned in `largura` blanks and cut to it.
create function dbo.edi_texto(valor text, largura integer) returns text
language sql immutable as $$
  select rpad(coalesce(valor, ''), largura, ' ')
$$;

-- The refusal of a number that does not fit its field (see dbo.edi_numero). Not immutable, so
-- that the planner never runs it ahead of the test that calls it.
create function dbo.edi_recusa_numero(valor bigint, largura integer, campo text) returns text
language plpgsql stable as $$
begin
  raise exception 'O campo % (%) não cabe em % dígitos.', campo, coalesce(valor, 0), largura;
end $$;

-- A whole number right-aligned in `largura` zeros; one that does not fit is refused, naming the
-- field, rather than cut. Plain SQL, so that the files' queries inline it for every field.
create function dbo.edi_numero(valor bigint, largura integer, campo text) returns text
language sql stable as $$
  select case when coalesce($1, 0) < 0 or length(coalesce($1, 0)::text) > $2 then dbo.edi_recusa_numero($1, $2, $3)
              else lpad(coalesce($1, 0)::text, $2, '0') end
$$;

-- An amount with `decimais` implied decimals, right-aligned in `largura` zeros: rounded half up
-- to the field's decimals (a weight of 12,345 kg in a field of two decimals is 12,35). A negative
-- or too large value is refused, naming the field.
create function dbo.edi_valor(valor numeric, largura integer, decimais integer, campo text) returns text
language sql stable as $$
  select dbo.edi_numero(round(coalesce($1, 0) * (10::numeric ^ $3))::bigint, $2, $4)
$$;

-- Whether an amount fits a field of `largura` digits with `decimais` implied decimals once rounded.
create function dbo.edi_valor_cabe(valor numeric, largura integer, decimais integer) returns boolean
language sql immutable as $$
  select coalesce(valor, 0) >= 0 and round(coalesce(valor, 0) * (10::numeric ^ decimais)) < 10::numeric ^ largura
$$;

-- The value of a setting of the data interchange ('' when missing).
create function dbo.edi_parametro_valor(nome varchar) returns text
language sql stable as $$
  select coalesce((select p.valor from dbo.edi_parametro p where p.chave = nome), '')
$$;

-- The refusal of a file whose headers need settings that are blank: the message naming them, or
-- null when all are set.
create function dbo.edi_parametros_pendentes(chaves text[]) returns text
language sql stable as $$
  select 'Arquivo não gerado: preencha ' || string_agg(coalesce(p.descricao, c.chave) || ' (' || c.chave || ')', ', '
                                                        order by c.ordem)
         || ' nos parâmetros de EDI (dbo.edi_parametro).'
    from unnest(chaves) with ordinality c(chave, ordem)
    left join dbo.edi_parametro p on p.chave = c.chave
   where btrim(coalesce(p.valor, '')) = ''
  having count(*) > 0
$$;

-- The documents of a CONEMB: the shipper's documents of the company group issued in the period
-- or, given an invoice, the documents billed on it. Each way is its own query, on its own index
-- (the shipper and issue date; the invoice's items).
create function dbo.conemb_documentos(grupo integer, cnpj varchar, dt_ini timestamp, dt_fim timestamp,
                                      numero_fat integer)
returns setof dbo.view_conemb_documento
language plpgsql stable as $$
begin
  if numero_fat is null then
    return query
    select d.* from dbo.view_conemb_documento d
     where d.rem_cod_cnpj_cpf = cnpj and d.data_emissao between dt_ini and dt_fim and d.cod_grupoempresa = grupo;
  else
    return query
    select d.* from dbo.faturaitem i
      join dbo.view_conemb_documento d on d.cod_grupoempresa = i.cod_grupoempresa and d.numero_nd = i.num_nd
     where i.cod_grupoempresa_fat = grupo and i.num_fat = numero_fat and coalesce(i.status, '') <> 'C';
  end if;
end $$;

-- Why a document cannot go into a CONEMB record of the variant: the first of its values that does
-- not fit its field, or null. Only the DHL OTM/FFM record carries the note's number.
create function dbo.conemb_recusa(d dbo.view_conemb_documento, variante varchar) returns text
language sql immutable as $$
  select case
    when coalesce(d.numero_documento, 0) < 0 or length(coalesce(d.numero_documento, 0)::text) > 12
      then 'Número do conhecimento ' || d.numero_documento || ' não cabe em 12 dígitos.'
    when not dbo.edi_valor_cabe(d.peso_taxado, 7, 2) then 'Peso taxado ' || d.peso_taxado || ' não cabe no campo (7,2).'
    when not dbo.edi_valor_cabe(d.valor_frete, 15, 2) then 'Valor do frete ' || d.valor_frete || ' não cabe no campo.'
    when not dbo.edi_valor_cabe(d.valor_icms, 15, 2) then 'Valor do ICMS ' || d.valor_icms || ' não cabe no campo.'
    when not dbo.edi_valor_cabe(d.aliq_icms, 4, 2) then 'Alíquota do ICMS ' || d.aliq_icms || ' não cabe no campo (4,2).'
    when not dbo.edi_valor_cabe(d.valor_mercadoria, 15, 2)
      then 'Valor da mercadoria ' || d.valor_mercadoria || ' não cabe no campo.'
    when d.volumes < 0 or d.volumes > 99999 then 'Volumes ' || d.volumes || ' não cabem em 5 dígitos.'
    when variante = 'DHL_OTM' and d.numero_nd > 99999999 then 'Nota de despacho ' || d.numero_nd || ' não cabe em 8 dígitos.'
  end
$$;

-- The log of the documents a CONEMB could not write (one row per note, read by the screens).
create function dbo.prepara_log_conemb() returns void
language plpgsql as $$
begin
  create temp table if not exists lob_conemb (cod_grupoempresa integer, numero_nd integer, comentarios varchar(255));
end $$;

-- Records a run of a customer's PROCEDA file (CONEMB, DOCCOB) and answers its number: the next
-- of that customer and kind, taken under a lock so that two runs never share one. The program's
-- role writes this history only through here, stamped with the bound user.
create function dbo.registra_proceda_historico(tp_proceda varchar, cnpj varchar, informado varchar,
                                               cod_grupoempresa integer default null,
                                               dt_ini timestamp default null, dt_fim timestamp default null,
                                               qt_documentos integer default null)
returns integer
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  cliente varchar := btrim(registra_proceda_historico.cnpj);
  proxima integer;
begin
  perform dbo.exige_usuario();
  if coalesce(cliente, '') = '' or tp_proceda not in ('CONEMB', 'DOCCOB') then
    raise exception 'Arquivo PROCEDA sem cliente ou de tipo desconhecido (%).', tp_proceda;
  end if;
  perform pg_advisory_xact_lock(hashtext(tp_proceda || ':' || cliente));
  select coalesce(max(h.seq), 0) + 1 into proxima
    from dbo.proceda_historico h
   where h.cod_cnpj_cpf = cliente and h.tp_proceda = registra_proceda_historico.tp_proceda;
  insert into dbo.proceda_historico (cod_cnpj_cpf, tp_proceda, seq, cod_grupoempresa, dt_ini, dt_fim,
                                     qt_documentos, usuario)
  values (cliente, tp_proceda, proxima, registra_proceda_historico.cod_grupoempresa,
          registra_proceda_historico.dt_ini, registra_proceda_historico.dt_fim,
          registra_proceda_historico.qt_documentos, dbo.usuario_carimbo(informado));
  return proxima;
end $$;

-- The CONEMB lines of a shipper's transport documents issued in a period by a company group:
-- 000 interchange header, 320 document header, 321 carrier, one 322 per document (the DHL
-- OTM/FFM variant widens it with the AWB and the note number), 323 trailer. A document with a
-- value its field cannot hold is not written: it goes to the session's lob_conemb log and the
-- rest of the file is written. When documents were written and `grava_historico` is 1, the run
-- is recorded in PROCEDA_HISTORICO with the next CONEMB number of the shipper, whose last digit
-- the headers carry. No document, no line and no number.
create function dbo.conemb_linhas(variante varchar, cod_grupoempresa integer, codigo_cnpj_cpf varchar,
                                  dt_ini timestamp, dt_fim timestamp, usuario varchar,
                                  grava_historico integer, numero_fat integer default null)
returns table (linha text)
language plpgsql as $$
declare
  cnpj varchar(14) := btrim(conemb_linhas.codigo_cnpj_cpf);
  documentos dbo.view_conemb_documento[];
  quantidade integer;
  total numeric;
  nome_remetente text;
  sequencia integer := 0;
  agora timestamp := localtimestamp;
  marca text;
begin
  if dt_ini is null or dt_fim is null or dt_ini > dt_fim then
    raise exception 'Período inválido para o CONEMB.';
  end if;
  -- One read of the documents, in file order; those that cannot be written are logged.
  documentos := array(select d from dbo.conemb_documentos(conemb_linhas.cod_grupoempresa, cnpj, conemb_linhas.dt_ini,
                                                          conemb_linhas.dt_fim, conemb_linhas.numero_fat) d
                       order by d.data_emissao, d.numero_documento, d.numero_nd);
  if cardinality(documentos) = 0 then
    return;
  end if;
  perform dbo.prepara_log_conemb();
  insert into pg_temp.lob_conemb (cod_grupoempresa, numero_nd, comentarios)
  select d.cod_grupoempresa, d.numero_nd, left(dbo.conemb_recusa(d, variante), 255)
    from unnest(documentos) d where dbo.conemb_recusa(d, variante) is not null;
  documentos := array(select d from unnest(documentos) d where dbo.conemb_recusa(d, variante) is null);
  select count(*), coalesce(sum(d.valor_frete), 0), min(d.rem_nome)
    into quantidade, total, nome_remetente
    from unnest(documentos) d;
  if quantidade = 0 then
    return;
  end if;

  if grava_historico = 1 then
    sequencia := dbo.registra_proceda_historico('CONEMB', cnpj, conemb_linhas.usuario, conemb_linhas.cod_grupoempresa,
                                                conemb_linhas.dt_ini, conemb_linhas.dt_fim, quantidade);
  end if;

  marca := to_char(agora, 'DDMM') || to_char(agora, 'HH24MI') || (sequencia % 10)::text;
  linha := '000' || dbo.edi_texto(dbo.edi_parametro_valor('EDI_RAZAO_SOCIAL'), 35)
           || dbo.edi_texto(nome_remetente, 35) || to_char(agora, 'DDMMYY') || to_char(agora, 'HH24MI')
           || 'CON' || marca || repeat(' ', 75);
  return next;
  linha := '320' || 'CONHE' || marca || repeat(' ', 153);
  return next;
  linha := '321' || dbo.edi_texto(dbo.edi_parametro_valor('EDI_CNPJ'), 14)
           || dbo.edi_texto(dbo.edi_parametro_valor('EDI_RAZAO_SOCIAL'), 40) || repeat(' ', 113);
  return next;

  return query
  select '322' || dbo.edi_texto(d.filial, 10) || dbo.edi_texto(d.serie, 5)
         || dbo.edi_numero(d.numero_documento, 12, 'número do conhecimento')
         || to_char(d.data_emissao, 'DDMMYYYY') || dbo.edi_texto(d.cif_fob, 1)
         || dbo.edi_valor(d.peso_taxado, 7, 2, 'peso taxado')
         || dbo.edi_valor(d.valor_frete, 15, 2, 'valor do frete')
         || dbo.edi_valor(d.valor_icms, 15, 2, 'valor do ICMS')
         || dbo.edi_valor(d.aliq_icms, 4, 2, 'alíquota do ICMS')
         || dbo.edi_valor(d.valor_mercadoria, 15, 2, 'valor da mercadoria')
         || dbo.edi_texto(d.rem_cod_cnpj_cpf, 14) || dbo.edi_texto(d.dest_cod_cnpj_cpf, 14)
         || dbo.edi_texto(d.dest_nome, 40) || dbo.edi_texto(d.dest_estado, 2)
         || dbo.edi_numero(d.volumes, 5, 'volumes')
         || case when variante = 'DHL_OTM'
                 then dbo.edi_texto(d.awb, 20) || dbo.edi_numero(d.numero_nd, 8, 'nota de despacho')
                 else '' end
    from unnest(documentos) d;

  linha := '323' || dbo.edi_numero(quantidade, 6, 'quantidade de conhecimentos')
           || dbo.edi_valor(total, 15, 2, 'total do frete') || repeat(' ', 146);
  return next;
end $$;

-- The CONEMB of the CONEMB screen; with an invoice number in the last argument, the transport
-- documents of that invoice. `dateformat` and the two last values are accepted as the
-- callers pass them ("ddmmyy", 0, 0); the layout fixes its own date forms.
create function dbo.stored_conemb(cod_grupoempresa integer, codigo_cnpj_cpf varchar(14), dt_ini timestamp,
                                  dt_fim timestamp, usuario varchar(10), grava_historico integer,
                                  dateformat varchar(10), reservado1 integer, reservado2 integer)
returns table (linha text)
language sql as $$
  select c.linha from dbo.conemb_linhas('PADRAO', cod_grupoempresa, codigo_cnpj_cpf, dt_ini, dt_fim,
                                        usuario, grava_historico, nullif(reservado2, 0)) c
$$;

-- The same with the DHL OTM/FFM transport-document record (AWB and note number added).
create function dbo.stored_conemb_dhl_otm(cod_grupoempresa integer, codigo_cnpj_cpf varchar(14), dt_ini timestamp,
                                          dt_fim timestamp, usuario varchar(10), grava_historico integer,
                                          dateformat varchar(10), reservado1 integer, reservado2 integer)
returns table (linha text)
language sql as $$
  select c.linha from dbo.conemb_linhas('DHL_OTM', cod_grupoempresa, codigo_cnpj_cpf, dt_ini, dt_fim,
                                        usuario, grava_historico, nullif(reservado2, 0)) c
$$;

-- The CONEMB written after an occurrence file, for the same shipper and period.
create function dbo.stored_conemb_ext(cod_grupoempresa integer, codigo_cnpj_cpf varchar(14), dt_ini timestamp,
                                      dt_fim timestamp, usuario varchar(10), grava_historico integer,
                                      dateformat varchar(10), reservado1 integer, reservado2 integer)
returns table (linha text)
language sql as $$
  select c.linha from dbo.conemb_linhas('PADRAO', cod_grupoempresa, codigo_cnpj_cpf, dt_ini, dt_fim,
                                        usuario, grava_historico) c
$$;

-- Whether `coluna` is a column of the data source `fonte` (names compared without regard to case).
create function dbo.oen_coluna_existe(fonte varchar, coluna varchar) returns boolean
language sql stable as $$
  select exists (select 1 from dbo.view_objetos_colunas c
                  where lower(c.objeto) = lower(btrim(fonte)) and lower(c.coluna) = lower(btrim(coluna)))
$$;

-- The real name of a column of a data source; refused when the source has no such column.
create function dbo.oen_coluna(fonte varchar, coluna varchar) returns text
language plpgsql stable as $$
declare
  nome text;
begin
  select c.coluna into nome from dbo.view_objetos_colunas c
   where lower(c.objeto) = lower(btrim(fonte)) and lower(c.coluna) = lower(btrim(oen_coluna.coluna))
   order by c.posicao limit 1;
  if nome is null then
    raise exception 'A coluna "%" não existe na origem de dados "%".', oen_coluna.coluna, fonte;
  end if;
  return nome;
end $$;

-- The real name of a data source; refused when it is not one of the objects models may read.
create function dbo.oen_fonte(fonte varchar) returns text
language plpgsql stable as $$
declare
  nome text;
begin
  select o.name into nome from dbo.view_objetos o where lower(o.name) = lower(btrim(fonte)) limit 1;
  if nome is null then
    raise exception 'A origem de dados "%" não está entre os objetos disponíveis para arquivos de retorno.', fonte;
  end if;
  return nome;
end $$;

-- A calculated element's expression as SQL: columns of the data source (optionally in brackets),
-- texts in apostrophes and "+" joining them as text. Anything else is refused, so that the
-- expression can only read the row it is computed for.
create function dbo.oen_expressao_sql(fonte varchar, expressao varchar) returns text
language plpgsql stable as $$
declare
  resto text := btrim(coalesce(expressao, ''));
  partes text[] := '{}';
  token text;
  espera_operando boolean := true;
begin
  if resto = '' then
    raise exception 'Expressão vazia.';
  end if;
  while resto <> '' loop
    if espera_operando then
      if left(resto, 1) = '''' then
        token := substring(resto from '^''((?:[^'']|'''')*)''');
        if token is null then
          raise exception 'Texto sem apóstrofo de fechamento na expressão: %', expressao;
        end if;
        partes := partes || quote_literal(replace(token, '''''', ''''));
        resto := substr(resto, length(token) + 3);
      else
        token := coalesce(substring(resto from '^\[([A-Za-z_][A-Za-z0-9_]*)\]'),
                          substring(resto from '^([A-Za-z_][A-Za-z0-9_]*)'));
        if token is null then
          raise exception 'Expressão inválida perto de "%": só colunas, textos entre apóstrofos e "+".', left(resto, 20);
        end if;
        partes := partes || quote_ident(dbo.oen_coluna(fonte, token));
        resto := substr(resto, length(token) + 1 + case when left(resto, 1) = '[' then 2 else 0 end);
      end if;
      espera_operando := false;
    else
      if left(resto, 1) <> '+' then
        raise exception 'Expressão inválida perto de "%": só colunas, textos entre apóstrofos e "+".', left(resto, 20);
      end if;
      resto := substr(resto, 2);
      espera_operando := true;
    end if;
    resto := ltrim(resto);
  end loop;
  if espera_operando then
    raise exception 'Expressão terminada em "+": %', expressao;
  end if;
  if array_length(partes, 1) = 1 then
    return partes[1];
  end if;
  return '(' || array_to_string(array(select p || '::text' from unnest(partes) p), ' || ') || ')';
end $$;

-- The special elements of header and footer lines.
create function dbo.oen_elemento_especial(campo varchar) returns boolean
language sql immutable as $$
  select campo in ('Qtde Registros', 'Preenchimento', 'Nº do lote', 'Dt.Criação')
$$;

-- A return-file model's main row. "I" creates it, "A" rewrites it, "E" removes it; the code is
-- given back in ret_codigo. The data source and its filter and order columns must be objects
-- models may read.
create function dbo.stored_iae_oen_config(
  tipo varchar(1), codigo integer, datasource varchar(80), filtro_clie varchar(50), filtro_periodo varchar(50),
  filtro_status varchar(50), ordem varchar(50), notificar varchar(1), dir varchar(100), email varchar(50),
  host varchar(50), usuario varchar(50), passwd text, narq varchar(25), delimitador varchar(2),
  inout ret_codigo integer)
language plpgsql as $$
declare
  fonte text;
begin
  if tipo = 'E' then
    delete from dbo.oen_config_cliente l where l.codigo = stored_iae_oen_config.codigo;
    delete from dbo.oen_config m where m.codigo = stored_iae_oen_config.codigo;
    ret_codigo := stored_iae_oen_config.codigo;
    return;
  end if;
  fonte := dbo.oen_fonte(datasource);
  perform dbo.oen_coluna(fonte, filtro_clie), dbo.oen_coluna(fonte, filtro_periodo),
          dbo.oen_coluna(fonte, filtro_status);
  if coalesce(btrim(ordem), '') <> '' then
    perform dbo.oen_coluna(fonte, ordem);
  end if;
  if tipo = 'I' then
    insert into dbo.oen_config (datasource, filtro_clie, filtro_periodo, filtro_status, ordem, notificar, dir,
                                email, host, usuario, passwd, narq, delimitador)
    values (fonte, btrim(filtro_clie), btrim(filtro_periodo), btrim(filtro_status), nullif(btrim(ordem), ''),
            coalesce(nullif(notificar, ''), 'D'), coalesce(dir, ''), email, host, usuario, passwd, narq,
            nullif(delimitador, ''))
    returning oen_config.codigo into ret_codigo;
  elsif tipo = 'A' then
    update dbo.oen_config m
       set datasource = fonte, filtro_clie = btrim(stored_iae_oen_config.filtro_clie),
           filtro_periodo = btrim(stored_iae_oen_config.filtro_periodo),
           filtro_status = btrim(stored_iae_oen_config.filtro_status),
           ordem = nullif(btrim(stored_iae_oen_config.ordem), ''),
           notificar = coalesce(nullif(stored_iae_oen_config.notificar, ''), 'D'),
           dir = coalesce(stored_iae_oen_config.dir, ''), email = stored_iae_oen_config.email,
           host = stored_iae_oen_config.host, usuario = stored_iae_oen_config.usuario,
           passwd = stored_iae_oen_config.passwd, narq = stored_iae_oen_config.narq,
           delimitador = nullif(stored_iae_oen_config.delimitador, '')
     where m.codigo = stored_iae_oen_config.codigo;
    if not found then
      raise exception 'Modelo de OEN % não cadastrado.', stored_iae_oen_config.codigo;
    end if;
    ret_codigo := stored_iae_oen_config.codigo;
  else
    raise exception 'Tipo de gravação inválido: %', tipo;
  end if;
end $$;

-- An element of a model's lines. "I" appends it after the last element of its kind (the order of
-- the file is the order of SEQ); "E" removes every element of the model, of the three kinds.
-- Detail elements are columns of the model's data source; header and footer ones may also be the
-- special elements.
create function dbo.stored_iae_oen_config_campos(tipo varchar(1), codigo integer, seq integer, campo varchar(50),
                                                 tamanho integer, formato varchar(50), tp_reg varchar(1),
                                                 tp_campo varchar(50))
returns void
language plpgsql as $$
declare
  fonte text;
  nome text := btrim(campo);
begin
  if tipo = 'E' then
    delete from dbo.oen_config_campos c where c.codigo = stored_iae_oen_config_campos.codigo;
    return;
  end if;
  if tipo <> 'I' then
    raise exception 'Tipo de gravação inválido: %', tipo;
  end if;
  select m.datasource into fonte from dbo.oen_config m where m.codigo = stored_iae_oen_config_campos.codigo;
  if fonte is null then
    raise exception 'Modelo de OEN % não cadastrado.', stored_iae_oen_config_campos.codigo;
  end if;
  if tamanho is null or tamanho < 0 then
    raise exception 'Tamanho inválido para o campo %.', nome;
  end if;
  if not (tp_reg in ('C', 'R') and dbo.oen_elemento_especial(nome)) then
    nome := dbo.oen_coluna(fonte, nome);
  end if;
  perform pg_advisory_xact_lock(hashtext('OEN_CONFIG_CAMPOS:' || stored_iae_oen_config_campos.codigo));
  insert into dbo.oen_config_campos (codigo, tp_reg, seq, campo, tamanho, formato, tp_campo)
  select stored_iae_oen_config_campos.codigo, stored_iae_oen_config_campos.tp_reg,
         coalesce(max(c.seq), 0) + 1, nome, stored_iae_oen_config_campos.tamanho,
         coalesce(stored_iae_oen_config_campos.formato, ''),
         coalesce(nullif(btrim(stored_iae_oen_config_campos.tp_campo), ''), 'varchar')
    from dbo.oen_config_campos c
   where c.codigo = stored_iae_oen_config_campos.codigo and c.tp_reg = stored_iae_oen_config_campos.tp_reg;
end $$;

-- A status a model exports, with the expression of a calculated element (checked against the
-- model's data source). "E" removes every status of the model.
create function dbo.stored_iae_oen_config_historico(tipo varchar(1), codigo integer, cod_historico integer,
                                                    calcfields varchar(150), tp_campo varchar(50),
                                                    criterio_exclusivo varchar(1))
returns void
language plpgsql as $$
declare
  fonte text;
begin
  if tipo = 'E' then
    delete from dbo.oen_config_historico h where h.codigo = stored_iae_oen_config_historico.codigo;
    return;
  end if;
  if tipo <> 'I' then
    raise exception 'Tipo de gravação inválido: %', tipo;
  end if;
  select m.datasource into fonte from dbo.oen_config m where m.codigo = stored_iae_oen_config_historico.codigo;
  if fonte is null then
    raise exception 'Modelo de OEN % não cadastrado.', stored_iae_oen_config_historico.codigo;
  end if;
  if coalesce(btrim(calcfields), '') <> '' then
    perform dbo.oen_expressao_sql(fonte, calcfields);
    if coalesce(btrim(tp_campo), '') !~ '^CALCFIELD[0-9]+$' then
      raise exception 'Campo calculado inválido: %', tp_campo;
    end if;
  end if;
  insert into dbo.oen_config_historico (codigo, cod_historico, calcfields, tp_campo, criterio_exclusivo)
  values (stored_iae_oen_config_historico.codigo, stored_iae_oen_config_historico.cod_historico,
          nullif(btrim(stored_iae_oen_config_historico.calcfields), ''),
          case when coalesce(btrim(stored_iae_oen_config_historico.calcfields), '') <> ''
               then btrim(stored_iae_oen_config_historico.tp_campo) end,
          case when stored_iae_oen_config_historico.criterio_exclusivo = 'S' then 'S' else 'N' end);
end $$;

-- A client root's link to its model. "E" removes the root's link whatever model it names.
create function dbo.stored_iae_oen_config_cliente(tipo varchar(1), codigo integer, codigo_cnpj_cpf varchar(8))
returns void
language plpgsql as $$
begin
  if tipo = 'E' then
    delete from dbo.oen_config_cliente l where l.codigo_cnpj_cpf = left(btrim(stored_iae_oen_config_cliente.codigo_cnpj_cpf), 8);
  elsif tipo = 'I' then
    insert into dbo.oen_config_cliente (codigo_cnpj_cpf, codigo)
    values (left(btrim(stored_iae_oen_config_cliente.codigo_cnpj_cpf), 8), stored_iae_oen_config_cliente.codigo)
    on conflict on constraint oen_config_cliente_pkey do update set codigo = excluded.codigo;
  else
    raise exception 'Tipo de gravação inválido: %', tipo;
  end if;
end $$;

-- The next batch number of a client's return files, taken atomically.
create function dbo.stored_oen_seq(cod_cnpj_cpf varchar(14), usuario varchar(10), data varchar(8), hora varchar(4),
                                   inout seq integer)
language plpgsql as $$
begin
  insert into dbo.oen_seq as s (cod_cnpj_cpf, seq, usuario, data, hora)
  values (btrim(stored_oen_seq.cod_cnpj_cpf), 1, dbo.usuario_carimbo(stored_oen_seq.usuario), stored_oen_seq.data,
          stored_oen_seq.hora)
  on conflict on constraint oen_seq_pkey do update
     set seq = s.seq + 1, usuario = excluded.usuario, data = excluded.data, hora = excluded.hora
  returning s.seq into stored_oen_seq.seq;
end $$;

-- The data query of a return-file model: every column its elements read and the calculated
-- elements' expressions (each under its element name), the status column, from its data source,
-- for a client root (:raiz) and, with `com_periodo`, a period (:dtini, :dtfim), restricted to the model's
-- statuses and in its order. Every name is checked against the readable objects and quoted.
create function dbo.oen_consulta_sql(codigo integer, com_periodo boolean) returns text
language plpgsql stable as $$
declare
  modelo dbo.oen_config;
  fonte text;
  colunas text[] := '{}';
  elemento record;
  coluna text;
  sql text;
  codigos text;
begin
  select * into modelo from dbo.oen_config m where m.codigo = oen_consulta_sql.codigo;
  if modelo.codigo is null then
    raise exception 'Modelo de OEN % não cadastrado.', oen_consulta_sql.codigo;
  end if;
  fonte := dbo.oen_fonte(modelo.datasource);
  for elemento in select c.campo, c.tp_reg from dbo.oen_config_campos c
                   where c.codigo = modelo.codigo order by c.tp_reg, c.seq loop
    continue when elemento.tp_reg in ('C', 'R') and dbo.oen_elemento_especial(elemento.campo);
    coluna := quote_ident(dbo.oen_coluna(fonte, elemento.campo));
    if not coluna = any (colunas) then
      colunas := colunas || coluna;
    end if;
  end loop;
  for elemento in select h.calcfields, h.tp_campo from dbo.oen_config_historico h
                   where h.codigo = modelo.codigo and coalesce(h.tp_campo, '') <> '' order by h.id loop
    colunas := colunas || ('(' || dbo.oen_expressao_sql(fonte, elemento.calcfields) || ') as '
                           || quote_ident(elemento.tp_campo));
  end loop;
  colunas := colunas || (quote_ident(dbo.oen_coluna(fonte, modelo.filtro_status)) || ' as "OEN_STATUS"');
  sql := 'select ' || array_to_string(colunas, ', ') || ' from oen.' || quote_ident(fonte)
         || ' where left(' || quote_ident(dbo.oen_coluna(fonte, modelo.filtro_clie)) || '::text, 8) = :raiz';
  if com_periodo then
    coluna := quote_ident(dbo.oen_coluna(fonte, modelo.filtro_periodo));
    sql := sql || ' and (' || coluna || ' >= :dtini and ' || coluna || ' <= :dtfim)';
  end if;
  select string_agg(distinct h.cod_historico::text, ',') into codigos
    from dbo.oen_config_historico h where h.codigo = modelo.codigo;
  if codigos is not null then
    sql := sql || ' and ' || quote_ident(dbo.oen_coluna(fonte, modelo.filtro_status)) || ' in (' || codigos || ')';
  end if;
  if coalesce(modelo.ordem, '') <> '' then
    sql := sql || ' order by ' || quote_ident(dbo.oen_coluna(fonte, modelo.ordem));
  end if;
  return sql;
end $$;

-- The client register as the NOTFIS import reads it for shippers, payers and recipients, one row
-- per tax number given (a file's numbers asked at once): "NÃO" in retorna when the number is not
-- a client; else its name, address (the city and state of its city code, the airport code
-- serving that city), the tariff groups and whether the customer's own freight is imported into
-- its notes (imp_calc_nd).
create function dbo.clientes_comp_aux(cnpjs text[])
returns table (cnpj text, retorna varchar(3), retinsc_estadual varchar(18), retaerea varchar(3), retnome varchar(100),
  retendlog varchar(10), retendereco varchar(40), retendnr varchar(6), retendcompl varchar(20),
  retbairro varchar(20), retcep varchar(8), retestado varchar(2), retcidade varchar(50),
  rettelefone1 varchar(20), retsig_grupogeneralidade varchar(3), retsig_grupoaerea varchar(3),
  retsig_gruporodoviario varchar(3), imp_calc_nd boolean)
language sql stable as $$
  select k.cnpj, case when c.codigo_cnpj_cpf is null then 'NÃO' else 'SIM' end, c.insc_est, d.sig_siglaaerea,
         c.nome, c.endereco_log, c.endereco, c.endereco_nr, c.endereco_compl, c.bairro, c.cep, d.sig_estado,
         d.descricao, c.fone1, c.sig_grupogeneralidade, c.sig_grupoaerea, c.sig_gruporodoviario,
         coalesce(c.imp_calc_nd, false)
    from unnest($1) k(cnpj)
    left join dbo.cliente c on c.codigo_cnpj_cpf = btrim(k.cnpj)
    left join dbo.cidade d on d.codigo = c.cod_cidade
$$;

-- The same for one tax number.
create function dbo.stored_fk_cliente_comp_aux(cnpj_cpf varchar(14),
  out retorna varchar(3), out retinsc_estadual varchar(18), out retaerea varchar(3), out retnome varchar(100),
  out retendlog varchar(10), out retendereco varchar(40), out retendnr varchar(6), out retendcompl varchar(20),
  out retbairro varchar(20), out retcep varchar(8), out retestado varchar(2), out retcidade varchar(50),
  out rettelefone1 varchar(20), out retsig_grupogeneralidade varchar(3), out retsig_grupoaerea varchar(3),
  out retsig_gruporodoviario varchar(3), out imp_calc_nd boolean)
language sql stable as $$
  select r.retorna, r.retinsc_estadual, r.retaerea, r.retnome, r.retendlog, r.retendereco, r.retendnr,
         r.retendcompl, r.retbairro, r.retcep, r.retestado, r.retcidade, r.rettelefone1,
         r.retsig_grupogeneralidade, r.retsig_grupoaerea, r.retsig_gruporodoviario, r.imp_calc_nd
    from dbo.clientes_comp_aux(array[$1::text]) r
$$;

-- The most recent note not cancelled that holds a shipper's NF: same NF number, series (blanks
-- ignored) and, when given, date. No row when there is none.
create function dbo.nota_da_nf(cnpj varchar(14), nf varchar(9), serie_nf varchar(3), dt_nf date)
returns table (cod_grupoempresa integer, numero_nd integer)
language sql stable as $$
  select n.cod_grupoempresa, n.numero_nd
    from dbo.nota_despacho_notafiscal f
    join dbo.nota_despacho n on n.cod_grupoempresa = f.cod_grupoempresa and n.numero_nd = f.numero_nd
   where n.rem_cod_cnpj_cpf = btrim($1)
     and f.numero_notafiscal = btrim($2)
     and coalesce(btrim(f.serie_nf), '') = coalesce(btrim($3), '')
     and ($4 is null or f.data_notafiscal = $4)
     and coalesce(n.status, '') <> 'C'
   order by n.data_emissao desc nulls last, n.numero_nd desc
   limit 1
$$;

-- Whether a shipper's NF is already on a note (dbo.nota_da_nf): "S" with the note's key, else "N".
create function dbo.stored_vernf(cnpj varchar(14), nf varchar(9), serie_nf varchar(3), dt_nf date,
  out retorna varchar(1), out ret_cod_grupoempresa integer, out ret_numero_nd integer)
language sql stable as $$
  select case when count(*) > 0 then 'S' else 'N' end, max(a.cod_grupoempresa), max(a.numero_nd)
    from dbo.nota_da_nf($1, $2, $3, $4) a
$$;

-- The same for many NFs at once (the NOTFIS import's check of a whole file): each NF of `nfs`
-- ([{chave, cnpj, nf, serie, dt}]) already on a note, with its key.
create function dbo.notas_das_nfs(nfs jsonb)
returns table (chave text, ret_cod_grupoempresa integer, ret_numero_nd integer)
language sql stable
-- A file's worth of lookups is cheap; compiling the query would cost more than it saves.
set jit = off as $$
  select x.chave, a.cod_grupoempresa, a.numero_nd
    from jsonb_to_recordset($1) x(chave text, cnpj varchar(14), nf varchar(9), serie varchar(3), dt date)
   cross join lateral dbo.nota_da_nf(x.cnpj, x.nf, x.serie, x.dt) a
$$;

-- The service of an NF whose cubage the firm measured at the warehouse: the shipper's cubage
-- service when the NF has cubage rows there not yet taken by a note; null otherwise.
create function dbo.getidservicocubagem(cnpj varchar(14), nf varchar(9))
returns integer
language sql stable as $$
  select s.id_servico
    from dbo.edi_servico_cubagem s
   where s.codigo_cnpj_cpf = btrim(getidservicocubagem.cnpj)
     and exists (select 1 from dbo.operacao_cubagem o
                  where o.codigo_cnpj_cpf = s.codigo_cnpj_cpf and o.numero_notafiscal = btrim(getidservicocubagem.nf)
                    and o.numero_nd is null)
$$;

-- The same for the cubage measured at a pick-up: the pick-up's shipper's cubage service when the
-- pick-up has cubage rows; null otherwise (the NF number does not narrow a pick-up's cubage).
create function dbo.getidservicocubagemcoleta(grupo integer, coleta integer, nf varchar(9))
returns integer
language sql stable as $$
  select s.id_servico
    from dbo.coleta c
    join dbo.edi_servico_cubagem s on s.codigo_cnpj_cpf = c.cod_cnpj_cpf_remetente
   where c.cod_grupoempresa = getidservicocubagemcoleta.grupo and c.numero_coleta = getidservicocubagemcoleta.coleta
     and exists (select 1 from dbo.coleta_cubagem k
                  where k.cod_grupoempresa = c.cod_grupoempresa and k.numero_coleta = c.numero_coleta)
$$;

-- A recipient city of a NOTFIS file checked by name and state, accents, case and surrounding
-- blanks ignored: "SIM" with the registered name, state, code, locality and the airport code
-- serving it; else "NÃO" and the rest null.
create function dbo.stored_fk_cidade_comp(descricao varchar(50), estado varchar(2),
  out retorna varchar(3), out retdescricao varchar(50), out retestado varchar(2), out retcodigo integer,
  out retlocalizacao varchar(1), out retsig_aerea varchar(3))
language sql stable as $$
  select case when max(c.codigo) is null then 'NÃO' else 'SIM' end, max(c.descricao), max(c.sig_estado),
         max(c.codigo), max(c.localizacao), max(c.sig_siglaaerea)
    from dbo.cidade c
   where c.codigo = dbo.getcidade(stored_fk_cidade_comp.descricao, stored_fk_cidade_comp.estado)
$$;

-- Inserts numbered documents that travel with documents (tp_doc "E" a dispatch note, "C" a
-- pick-up order), many at once: `itens` is [{id_docto, num_docto_div, tp_doc, sig_grupo_emp,
-- num_doc}]. A blank number is refused (nothing is written). Answers the rows' ids.
create function dbo.insere_doctos_diversos_itens(itens jsonb)
returns setof bigint
language plpgsql as $$
begin
  if exists (select 1 from jsonb_to_recordset(itens) x(num_docto_div text)
              where btrim(coalesce(x.num_docto_div, '')) = '') then
    raise exception 'Número do documento não informado.';
  end if;
  return query
    insert into dbo.docto_diversos_item (tp_doc, sig_grupo_emp, num_doc, id_docto, num_docto_div)
    select x.tp_doc, x.sig_grupo_emp, x.num_doc, x.id_docto, btrim(x.num_docto_div)
      from jsonb_to_recordset(itens) x(id_docto integer, num_docto_div varchar(20), tp_doc varchar(1),
                                       sig_grupo_emp varchar(3), num_doc varchar(20))
    returning id;
end $$;

-- Inserts ("I", through dbo.insere_doctos_diversos_itens) or deletes ("E", by id_docto_item) a
-- numbered document that travels with a document. `compl` and `outros` are kept for callers that
-- send them. Answers the document type and the row's id.
create function dbo.stored_iae_docto_diversos_item(tipo varchar(1), id_docto integer, id_docto_item bigint,
  num_docto_div varchar(20), tp_doc varchar(1), sig_grupo_emp varchar(3), num_doc varchar(20),
  outros varchar(10) default null, compl boolean default false,
  out ret_id_docto integer, out ret_id_docto_item bigint, inout ret_dataset boolean default false)
language plpgsql as $$
begin
  if tipo = 'E' then
    delete from dbo.docto_diversos_item i where i.id = stored_iae_docto_diversos_item.id_docto_item;
    ret_id_docto := stored_iae_docto_diversos_item.id_docto;
    ret_id_docto_item := stored_iae_docto_diversos_item.id_docto_item;
    return;
  end if;
  if tipo <> 'I' then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  select i into ret_id_docto_item
    from dbo.insere_doctos_diversos_itens(jsonb_build_array(jsonb_build_object(
           'id_docto', stored_iae_docto_diversos_item.id_docto, 'num_docto_div', num_docto_div,
           'tp_doc', stored_iae_docto_diversos_item.tp_doc, 'sig_grupo_emp', sig_grupo_emp,
           'num_doc', stored_iae_docto_diversos_item.num_doc))) i;
  ret_id_docto := stored_iae_docto_diversos_item.id_docto;
end $$;

-- The session's re-import comparison table, emptied (created on first use): one row per NF of the
-- file beside the note that holds it (dbo.stored_importa_dados_adicionais_dhl with note 0, 0).
create function dbo.prepara_reimportacao_edi()
returns void
language plpgsql as $$
begin
  create temp table if not exists tbl_stored_reimporta_edi_procomp (
    id_seq integer generated always as identity, "Nota Fiscal" varchar(9), "Emissão" timestamp,
    "Número ND" integer, "Emissão ND" timestamp, "Vlr NF EDI" numeric(19,4), "Vlr NF ND" numeric(19,4),
    "CNPJ/CPF remetente EDI" varchar(14), "CNPJ/CPF remetente ND" varchar(14), "CNPJ/CPF Destino EDI" varchar(14),
    "CNPJ/CPF Destino ND" varchar(14), "Cidade Destino EDI" varchar(60), "Cidade Destino ND" varchar(60),
    "UF Destino EDI" varchar(2), "UF Destino ND" varchar(2), "Kg EDI" numeric(19,4), "Kg Real ND" numeric(19,4),
    "Kg Cubado ND" numeric(19,4), "Grp ND" integer, "Vlr NF Frete" numeric(19,4), "Vlr ND Frete" numeric(19,4),
    "Grp Fatura" integer, "Nr Fatura" integer, "Dt Fatura" timestamp, "Kg Cubado EDI" numeric(19,4),
    "Chave Acesso" varchar(44), "Vol EDI" integer, "Vol ND" integer, "ORDER_RELEASE_ID" varchar(100),
    "BUY_SHIPMENT" varchar(100));
  truncate pg_temp.tbl_stored_reimporta_edi_procomp restart identity;
end $$;

-- Keeps the session's comparison rows under a web session for the report service (replacing
-- what that session kept).
create function dbo.guarda_reimportacao_edi(sessao varchar)
returns integer
language plpgsql as $$
declare
  guardadas integer;
begin
  delete from tempdb.tbl_stored_reimporta_edi_procomp t where t.id_sessao = sessao;
  insert into tempdb.tbl_stored_reimporta_edi_procomp select sessao, t.* from pg_temp.tbl_stored_reimporta_edi_procomp t;
  get diagnostics guardadas = row_count;
  return guardadas;
end $$;

-- Records the DHL transport document data of an NF of a note (one row per note and NF, a later
-- import replacing it). Refuses, in ret_msg, a note that does not exist or an observation that
-- names no transport document. Note 0, 0 is a re-import: the NF of the file is set beside the
-- note holding it in the session's comparison table and nothing is recorded.
create function dbo.stored_importa_dados_adicionais_dhl(cod_grupoempresa integer, numero_nd integer,
  cnpj_expedidor varchar(14), rem_cod_cnpj_cpf varchar(14), dest_cod_cnpj_cpf varchar(14),
  quant_tot_pesoreal numeric, quant_tot_pesocubado numeric, observacao varchar(1000),
  numero_notafiscal varchar(9), valor_tot_nota_fiscal numeric, valor_frete numeric,
  out ret_msg varchar(255), reimportardoctodiversos boolean default true)
language plpgsql as $$
begin
  ret_msg := '';
  if stored_importa_dados_adicionais_dhl.cod_grupoempresa = 0 and stored_importa_dados_adicionais_dhl.numero_nd = 0 then
    -- The note of the shipper's NF (the latest not cancelled), its NF row and its invoice.
    insert into pg_temp.tbl_stored_reimporta_edi_procomp ("Nota Fiscal", "Emissão", "Número ND", "Emissão ND",
      "Vlr NF EDI", "Vlr NF ND", "CNPJ/CPF remetente EDI", "CNPJ/CPF remetente ND", "CNPJ/CPF Destino EDI",
      "CNPJ/CPF Destino ND", "Cidade Destino ND", "UF Destino ND", "Kg EDI", "Kg Real ND", "Kg Cubado ND", "Grp ND",
      "Vlr NF Frete", "Vlr ND Frete", "Grp Fatura", "Nr Fatura", "Dt Fatura", "Kg Cubado EDI")
    select btrim(stored_importa_dados_adicionais_dhl.numero_notafiscal), a.data_notafiscal, n.numero_nd, n.data_emissao, stored_importa_dados_adicionais_dhl.valor_tot_nota_fiscal,
           a.valor_notafiscal, stored_importa_dados_adicionais_dhl.rem_cod_cnpj_cpf, n.rem_cod_cnpj_cpf, stored_importa_dados_adicionais_dhl.dest_cod_cnpj_cpf, n.dest_cod_cnpj_cpf,
           n.dest_cidade, n.dest_estado, stored_importa_dados_adicionais_dhl.quant_tot_pesoreal, n.quant_tot_pesoreal, n.quant_tot_pesocubado,
           n.cod_grupoempresa, stored_importa_dados_adicionais_dhl.valor_frete, n.valor_tot_frete_nd, fat.cod_grupoempresa, fat.numero_fat,
           fat.data_emissao, stored_importa_dados_adicionais_dhl.quant_tot_pesocubado
      from (select 1) um
      left join lateral dbo.nota_da_nf_remetente(stored_importa_dados_adicionais_dhl.rem_cod_cnpj_cpf,
                                                 stored_importa_dados_adicionais_dhl.numero_notafiscal) a on true
      left join dbo.nota_despacho n on n.cod_grupoempresa = a.cod_grupoempresa and n.numero_nd = a.numero_nd
      left join dbo.fatura fat on fat.cod_grupoempresa = coalesce(n.cod_grupoempresa_fat, n.cod_grupoempresa)
                              and fat.numero_fat = n.ext_cod_fatura;
    return;
  end if;
  if btrim(coalesce(observacao, '')) = '' then
    ret_msg := 'Conhecimento DHL não informado.';
    return;
  end if;
  if not exists (select 1 from dbo.nota_despacho n
                  where n.cod_grupoempresa = stored_importa_dados_adicionais_dhl.cod_grupoempresa
                    and n.numero_nd = stored_importa_dados_adicionais_dhl.numero_nd) then
    ret_msg := format('ND %s não cadastrada.', dbo.chave_nd_texto(stored_importa_dados_adicionais_dhl.cod_grupoempresa,
                                                                stored_importa_dados_adicionais_dhl.numero_nd));
    return;
  end if;
  perform dbo.grava_dados_adicionais_dhl(array[row(
    stored_importa_dados_adicionais_dhl.cod_grupoempresa, stored_importa_dados_adicionais_dhl.numero_nd,
    stored_importa_dados_adicionais_dhl.numero_notafiscal, cnpj_expedidor, rem_cod_cnpj_cpf, dest_cod_cnpj_cpf,
    quant_tot_pesoreal, quant_tot_pesocubado, observacao, valor_tot_nota_fiscal,
    valor_frete)::dbo.nd_dhl_dados_adicionais]);
end $$;

-- Records the DHL transport document data of many NFs of existing notes at once (the rows'
-- numbers and remarks trimmed); a row of a note and NF already recorded replaces it, and of two
-- rows of one note and NF the later one stays.
create function dbo.grava_dados_adicionais_dhl(linhas dbo.nd_dhl_dados_adicionais[])
returns void
language sql as $$
  insert into dbo.nd_dhl_dados_adicionais as t
  select distinct on (l.cod_grupoempresa, l.numero_nd, btrim(l.numero_notafiscal))
         l.cod_grupoempresa, l.numero_nd, btrim(l.numero_notafiscal), l.cnpj_expedidor, l.rem_cod_cnpj_cpf,
         l.dest_cod_cnpj_cpf, l.quant_tot_pesoreal, l.quant_tot_pesocubado, btrim(l.observacao),
         l.valor_tot_nota_fiscal, l.valor_frete
    from unnest(linhas) with ordinality l
   order by l.cod_grupoempresa, l.numero_nd, btrim(l.numero_notafiscal), l.ordinality desc
  on conflict on constraint nd_dhl_dados_adicionais_pkey do update
     set cnpj_expedidor = excluded.cnpj_expedidor, rem_cod_cnpj_cpf = excluded.rem_cod_cnpj_cpf,
         dest_cod_cnpj_cpf = excluded.dest_cod_cnpj_cpf, quant_tot_pesoreal = excluded.quant_tot_pesoreal,
         quant_tot_pesocubado = excluded.quant_tot_pesocubado, observacao = excluded.observacao,
         valor_tot_nota_fiscal = excluded.valor_tot_nota_fiscal, valor_frete = excluded.valor_frete
$$;

-- Records the DHL OTM identifiers and keys of an NF of a note (a later import replaces them).
create function dbo.stored_dhl_otm_313(cod_grupoempresa integer, numero_nd integer, numero_notafiscal varchar(9),
  order_release_id varchar(100), buy_shipment varchar(100), chave_acesso varchar(44),
  protocolo_nfe varchar(14), chave_acesso_cte varchar(44))
returns void
language sql as $$
  insert into dbo.nd_dhl_otm values ($1, $2, btrim($3), nullif(btrim($4), ''), nullif(btrim($5), ''),
                                     nullif(btrim($6), ''), nullif(btrim($7), ''), nullif(btrim($8), ''))
  on conflict (cod_grupoempresa, numero_nd, numero_notafiscal) do update
     set order_release_id = excluded.order_release_id, buy_shipment = excluded.buy_shipment,
         chave_acesso = excluded.chave_acesso, protocolo_nfe = excluded.protocolo_nfe,
         chave_acesso_cte = excluded.chave_acesso_cte
$$;

-- Stages a note made by an import for a load manifest under the import's session id.
create function dbo.stored_gravar_edi_importacao_nd_rol(session varchar(20), cod_grp_emp_origem integer,
  numero_seq integer, cod_grupoempresa integer, numero_nd integer)
returns void
language sql as $$
  insert into dbo.edi_importacao_nd_rol values ($1, $2, $3, $4, $5) on conflict do nothing
$$;

-- Drops the staged manifest links of a session once they were made.
create function dbo.stored_excluir_edi_importacao_nd_rol(session varchar(20))
returns void
language sql as $$
  delete from dbo.edi_importacao_nd_rol r where r.session = $1
$$;
