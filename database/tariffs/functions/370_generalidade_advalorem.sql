-- Record procedures, imports and look-ups of the ad valorem by airport pair and by city pair of
-- a surcharge validity (tables in 370_generalidade_advalorem.sql).

-- The validity a row belongs to must exist; its row is locked so that the pairs of one validity
-- are checked and written one save at a time.
create function tarifario.exige_vigencia_generalidade(sig_grupocliente varchar, seq_generalidade integer,
                                                      vigencia date)
returns void
language plpgsql as $$
begin
  perform 1 from dbo.generalidadeitem i
   where i.sig_grupocliente = exige_vigencia_generalidade.sig_grupocliente
     and i.seq_generalidade = exige_vigencia_generalidade.seq_generalidade
     and i.vigencia = exige_vigencia_generalidade.vigencia
     for update;
  if not found then
    raise exception 'Vigência de Generalidade não cadastrada.';
  end if;
end;
$$;

-- A location letter of an airport-pair row: blank is "T" (both).
create function tarifario.localidade_par(letra varchar) returns varchar(1)
language plpgsql immutable as $$
declare
  loc varchar := upper(coalesce(nullif(btrim(letra), ''), 'T'));
begin
  if loc not in ('T', 'C', 'I') then
    raise exception 'A Localidade deve ser T, C ou I.';
  end if;
  return loc;
end;
$$;

-- STORED_IAE_GENERALIDADEITEM_SIGLA_AEREA: one airport pair of a validity. "I" adds it, "A"
-- changes the row `id_generalidadeitem_siglaaerea` (its pair may change too), "E" deletes that
-- row (or, without the id, the row of the pair and locations given), "X" deletes every pair of
-- the validity given (nothing when no validity is given). Both airport codes must exist, the
-- locations are "T", "C" or "I" (blank is "T"), the ad valorem is required and not negative,
-- and a pair with the same locations is kept once per validity. Answers the validity's group
-- and set.
create function dbo.stored_iae_generalidadeitem_sigla_aerea(
  tipo varchar(1), sig_grupocliente varchar(3), seq_generalidade integer, vigencia date,
  sig_origem varchar(3), sig_destino varchar(3), loc_origem varchar(1), loc_destino varchar(1),
  advalorem numeric(10,4), id_generalidadeitem_siglaaerea integer default null,
  inout ret_sig_grupocliente varchar(3) default null, inout ret_seq_generalidade integer default null)
language plpgsql as $$
declare
  grupo varchar(3) := upper(btrim(stored_iae_generalidadeitem_sigla_aerea.sig_grupocliente));
  numero integer := stored_iae_generalidadeitem_sigla_aerea.seq_generalidade;
  data_vigencia date := stored_iae_generalidadeitem_sigla_aerea.vigencia;
  id integer := stored_iae_generalidadeitem_sigla_aerea.id_generalidadeitem_siglaaerea;
  origem varchar(3) := nullif(upper(btrim(stored_iae_generalidadeitem_sigla_aerea.sig_origem)), '');
  destino varchar(3) := nullif(upper(btrim(stored_iae_generalidadeitem_sigla_aerea.sig_destino)), '');
  loc_o varchar(1);
  loc_d varchar(1);
  percentual numeric := stored_iae_generalidadeitem_sigla_aerea.advalorem;
begin
  ret_sig_grupocliente := grupo;
  ret_seq_generalidade := numero;
  if tipo = 'X' then
    delete from dbo.generalidadeitem_siglaaerea t
     where t.sig_grupocliente = grupo and t.seq_generalidade = numero and t.vigencia = data_vigencia;
    return;
  end if;
  if tipo not in ('I', 'A', 'E') or tipo is null then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  perform tarifario.exige_vigencia_generalidade(grupo, numero, data_vigencia);
  loc_o := tarifario.localidade_par(stored_iae_generalidadeitem_sigla_aerea.loc_origem);
  loc_d := tarifario.localidade_par(stored_iae_generalidadeitem_sigla_aerea.loc_destino);
  if tipo = 'E' then
    delete from dbo.generalidadeitem_siglaaerea t
     where t.sig_grupocliente = grupo and t.seq_generalidade = numero and t.vigencia = data_vigencia
       and (t.id_generalidadeitem_siglaaerea = id
            or (id is null and t.sig_origem = origem and t.sig_destino = destino
                and t.loc_origem = loc_o and t.loc_destino = loc_d));
    if not found then
      raise exception 'Ad-valorem por Sigla Aérea não cadastrado(a).';
    end if;
    return;
  end if;
  if origem is null or destino is null then
    raise exception 'Informe a Sigla Aérea de Origem e a de Destino.';
  end if;
  perform tarifario.exige_sigla_aerea(origem);
  perform tarifario.exige_sigla_aerea(destino);
  if percentual is null then
    raise exception 'Informe o Ad-valorem.';
  end if;
  if percentual < 0 then
    raise exception 'O Ad-valorem não pode ser negativo.';
  end if;
  if exists (select 1 from dbo.generalidadeitem_siglaaerea t
              where t.sig_grupocliente = grupo and t.seq_generalidade = numero and t.vigencia = data_vigencia
                and t.sig_origem = origem and t.sig_destino = destino and t.loc_origem = loc_o
                and t.loc_destino = loc_d and t.id_generalidadeitem_siglaaerea is distinct from
                                                  case when tipo = 'A' then id end) then
    raise exception 'O par %/% - %/% já está cadastrado nesta vigência.', origem, loc_o, destino, loc_d;
  end if;
  if tipo = 'I' then
    insert into dbo.generalidadeitem_siglaaerea
      (sig_grupocliente, seq_generalidade, vigencia, sig_origem, sig_destino, loc_origem, loc_destino, advalorem)
    values (grupo, numero, data_vigencia, origem, destino, loc_o, loc_d, percentual);
  else
    update dbo.generalidadeitem_siglaaerea t
       set sig_origem = origem, sig_destino = destino, loc_origem = loc_o, loc_destino = loc_d,
           advalorem = percentual
     where t.id_generalidadeitem_siglaaerea = id and t.sig_grupocliente = grupo
       and t.seq_generalidade = numero and t.vigencia = data_vigencia;
    if not found then
      raise exception 'Ad-valorem por Sigla Aérea não cadastrado(a).';
    end if;
  end if;
end;
$$;

-- STORED_IAE_GENERALIDADEITEM_CIDADE: one city pair of a validity, as the airport pairs above:
-- "I", "A" (by `id_generalidadeitem_cidade`), "E" (by the id, or the pair without it), "X"
-- (every pair of the validity). Both cities must exist; the ad valorem is required and not
-- negative; a pair is kept once per validity.
create function dbo.stored_iae_generalidadeitem_cidade(
  tipo varchar(1), sig_grupocliente varchar(3), seq_generalidade integer, vigencia date,
  cid_origem integer, cid_destino integer, advalorem numeric(10,4), id_generalidadeitem_cidade integer default null,
  inout ret_sig_grupocliente varchar(3) default null, inout ret_seq_generalidade integer default null)
language plpgsql as $$
declare
  grupo varchar(3) := upper(btrim(stored_iae_generalidadeitem_cidade.sig_grupocliente));
  numero integer := stored_iae_generalidadeitem_cidade.seq_generalidade;
  data_vigencia date := stored_iae_generalidadeitem_cidade.vigencia;
  id integer := stored_iae_generalidadeitem_cidade.id_generalidadeitem_cidade;
  origem integer := stored_iae_generalidadeitem_cidade.cid_origem;
  destino integer := stored_iae_generalidadeitem_cidade.cid_destino;
  percentual numeric := stored_iae_generalidadeitem_cidade.advalorem;
begin
  ret_sig_grupocliente := grupo;
  ret_seq_generalidade := numero;
  if tipo = 'X' then
    delete from dbo.generalidadeitem_cidade t
     where t.sig_grupocliente = grupo and t.seq_generalidade = numero and t.vigencia = data_vigencia;
    return;
  end if;
  if tipo not in ('I', 'A', 'E') or tipo is null then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  perform tarifario.exige_vigencia_generalidade(grupo, numero, data_vigencia);
  if tipo = 'E' then
    delete from dbo.generalidadeitem_cidade t
     where t.sig_grupocliente = grupo and t.seq_generalidade = numero and t.vigencia = data_vigencia
       and (t.id_generalidadeitem_cidade = id
            or (id is null and t.cid_origem = origem and t.cid_destino = destino));
    if not found then
      raise exception 'Ad-valorem por Cidade não cadastrado(a).';
    end if;
    return;
  end if;
  if origem is null or destino is null then
    raise exception 'Informe a Cidade de Origem e a de Destino.';
  end if;
  if not exists (select 1 from dbo.cidade c where c.codigo = origem) then
    raise exception 'Cidade de Origem % não cadastrada.', origem;
  end if;
  if not exists (select 1 from dbo.cidade c where c.codigo = destino) then
    raise exception 'Cidade de Destino % não cadastrada.', destino;
  end if;
  if percentual is null then
    raise exception 'Informe o Ad-valorem.';
  end if;
  if percentual < 0 then
    raise exception 'O Ad-valorem não pode ser negativo.';
  end if;
  if exists (select 1 from dbo.generalidadeitem_cidade t
              where t.sig_grupocliente = grupo and t.seq_generalidade = numero and t.vigencia = data_vigencia
                and t.cid_origem = origem and t.cid_destino = destino
                and t.id_generalidadeitem_cidade is distinct from case when tipo = 'A' then id end) then
    raise exception 'O par de Cidades % - % já está cadastrado nesta vigência.',
      (select c.descricao || '/' || c.sig_estado from dbo.cidade c where c.codigo = origem),
      (select c.descricao || '/' || c.sig_estado from dbo.cidade c where c.codigo = destino);
  end if;
  if tipo = 'I' then
    insert into dbo.generalidadeitem_cidade (sig_grupocliente, seq_generalidade, vigencia, cid_origem, cid_destino,
                                             advalorem)
    values (grupo, numero, data_vigencia, origem, destino, percentual);
  else
    update dbo.generalidadeitem_cidade t
       set cid_origem = origem, cid_destino = destino, advalorem = percentual
     where t.id_generalidadeitem_cidade = id and t.sig_grupocliente = grupo
       and t.seq_generalidade = numero and t.vigencia = data_vigencia;
    if not found then
      raise exception 'Ad-valorem por Cidade não cadastrado(a).';
    end if;
  end if;
end;
$$;

-- STORED_IMPORTA_GENERALIDADEITEM_SIGLAAEREA: the airport pairs staged from a workbook in the
-- session table auxGeneralidadeItem_SiglaAerea (SIG_GRUPOCLIENTE, SEQ_GENERALIDADE, VIGENCIA,
-- SIG_ORIGEM, SIG_DESTINO, LOC_ORIGEM, LOC_DESTINO, ADVALOREM) are merged into their validities:
-- a pair with the same locations that the validity has already takes the sheet's ad valorem,
-- any other is added. Every row is checked as a typed one; a pair repeated in the sheet, or any
-- other fault, refuses the whole sheet (the caller's transaction keeps nothing).
create function dbo.stored_importa_generalidadeitem_siglaaerea()
returns void
language plpgsql as $$
declare
  planilha regclass := to_regclass('pg_temp.auxgeneralidadeitem_siglaaerea');
  linha jsonb;
  repetido text;
  existente integer;
begin
  if planilha is null then
    raise exception 'A planilha de importação não foi lida.';
  end if;
  execute format('select count(*) from %s', planilha) into existente;
  if existente = 0 then
    raise exception 'A planilha não tem linhas para importar.';
  end if;
  execute format($q$select format('A planilha repete o par %%s/%%s - %%s/%%s da vigência %%s da Generalidade %%s %%s.',
                                   upper(btrim(a.sig_origem)), tarifario.localidade_par(a.loc_origem),
                                   upper(btrim(a.sig_destino)), tarifario.localidade_par(a.loc_destino),
                                   to_char(a.vigencia, 'DD/MM/YYYY'), upper(btrim(a.sig_grupocliente)),
                                   a.seq_generalidade)
                      from %s a
                     group by upper(btrim(a.sig_grupocliente)), a.seq_generalidade, a.vigencia,
                              upper(btrim(a.sig_origem)), upper(btrim(a.sig_destino)),
                              tarifario.localidade_par(a.loc_origem), tarifario.localidade_par(a.loc_destino)
                    having count(*) > 1 limit 1$q$, planilha)
    into repetido;
  if repetido is not null then
    raise exception '%', repetido;
  end if;
  for linha in execute format('select to_jsonb(a) from %s a order by a.sig_grupocliente, a.seq_generalidade, a.vigencia, '
                              'a.sig_origem, a.sig_destino', planilha)
  loop
    select t.id_generalidadeitem_siglaaerea into existente
      from dbo.generalidadeitem_siglaaerea t
     where t.sig_grupocliente = upper(btrim((linha ->> 'sig_grupocliente')::varchar)) and t.seq_generalidade = (linha ->> 'seq_generalidade')::integer
       and t.vigencia = (linha ->> 'vigencia')::date and t.sig_origem = upper(btrim((linha ->> 'sig_origem')::varchar))
       and t.sig_destino = upper(btrim((linha ->> 'sig_destino')::varchar))
       and t.loc_origem = tarifario.localidade_par((linha ->> 'loc_origem')::varchar)
       and t.loc_destino = tarifario.localidade_par((linha ->> 'loc_destino')::varchar);
    perform dbo.stored_iae_generalidadeitem_sigla_aerea(
      case when existente is null then 'I' else 'A' end, (linha ->> 'sig_grupocliente')::varchar, (linha ->> 'seq_generalidade')::integer,
      (linha ->> 'vigencia')::date, (linha ->> 'sig_origem')::varchar, (linha ->> 'sig_destino')::varchar, (linha ->> 'loc_origem')::varchar, (linha ->> 'loc_destino')::varchar, (linha ->> 'advalorem')::numeric,
      existente);
  end loop;
end;
$$;

-- STORED_IMPORTA_GENERALIDADEITEM_CIDADE: the city pairs staged in the session table
-- auxGeneralidadeItem_Cidade (SIG_GRUPOCLIENTE, SEQ_GENERALIDADE, VIGENCIA, CID_ORIGEM,
-- CID_DESTINO, ADVALOREM) are merged into their validities as the airport pairs are: a known
-- pair takes the sheet's ad valorem, a new one is added; any fault refuses the whole sheet.
create function dbo.stored_importa_generalidadeitem_cidade()
returns void
language plpgsql as $$
declare
  planilha regclass := to_regclass('pg_temp.auxgeneralidadeitem_cidade');
  linha jsonb;
  repetido text;
  existente integer;
begin
  if planilha is null then
    raise exception 'A planilha de importação não foi lida.';
  end if;
  execute format('select count(*) from %s', planilha) into existente;
  if existente = 0 then
    raise exception 'A planilha não tem linhas para importar.';
  end if;
  execute format($q$select format('A planilha repete o par de Cidades %%s - %%s da vigência %%s da Generalidade %%s %%s.',
                                   a.cid_origem, a.cid_destino, to_char(a.vigencia, 'DD/MM/YYYY'),
                                   upper(btrim(a.sig_grupocliente)), a.seq_generalidade)
                      from %s a
                     group by upper(btrim(a.sig_grupocliente)), a.seq_generalidade, a.vigencia, a.cid_origem,
                              a.cid_destino
                    having count(*) > 1 limit 1$q$, planilha)
    into repetido;
  if repetido is not null then
    raise exception '%', repetido;
  end if;
  for linha in execute format('select to_jsonb(a) from %s a order by a.sig_grupocliente, a.seq_generalidade, a.vigencia, '
                              'a.cid_origem, a.cid_destino', planilha)
  loop
    select t.id_generalidadeitem_cidade into existente
      from dbo.generalidadeitem_cidade t
     where t.sig_grupocliente = upper(btrim((linha ->> 'sig_grupocliente')::varchar)) and t.seq_generalidade = (linha ->> 'seq_generalidade')::integer
       and t.vigencia = (linha ->> 'vigencia')::date and t.cid_origem = (linha ->> 'cid_origem')::integer and t.cid_destino = (linha ->> 'cid_destino')::integer;
    perform dbo.stored_iae_generalidadeitem_cidade(
      case when existente is null then 'I' else 'A' end, (linha ->> 'sig_grupocliente')::varchar, (linha ->> 'seq_generalidade')::integer,
      (linha ->> 'vigencia')::date, (linha ->> 'cid_origem')::integer, (linha ->> 'cid_destino')::integer, (linha ->> 'advalorem')::numeric, existente);
  end loop;
end;
$$;

-- The ad valorem of an airport pair in a validity (the validity's own key, not a shipment
-- date): the row naming the shipment's location on a side wins over a "T" row there; null
-- when the validity has no row for the pair.
create function dbo.getadvaloremsiglaaerea(sig_grupocliente varchar(3), seq_generalidade integer, vigencia date,
                                           sig_origem varchar(3), sig_destino varchar(3), loc_origem varchar(1),
                                           loc_destino varchar(1))
returns numeric(10,4)
language plpgsql stable as $$
declare
  local_o varchar := upper(loc_origem);
  local_d varchar := upper(loc_destino);
  resposta numeric(10,4);
begin
  select t.advalorem into resposta
    from dbo.generalidadeitem_siglaaerea t
   where t.sig_grupocliente = getadvaloremsiglaaerea.sig_grupocliente
     and t.seq_generalidade = getadvaloremsiglaaerea.seq_generalidade and t.vigencia = getadvaloremsiglaaerea.vigencia
     and t.sig_origem = getadvaloremsiglaaerea.sig_origem and t.sig_destino = getadvaloremsiglaaerea.sig_destino
     and t.loc_origem in ('T', local_o) and t.loc_destino in ('T', local_d)
   order by (t.loc_origem = 'T'), (t.loc_destino = 'T')
   limit 1;
  return resposta;
end;
$$;

-- The ad valorem of a city pair in a validity; null when the validity has no row for it.
create function dbo.getadvaloremcidade(sig_grupocliente varchar(3), seq_generalidade integer, vigencia date,
                                       cod_cid_origem integer, cod_cid_destino integer)
returns numeric(10,4)
language plpgsql stable as $$
declare
  resposta numeric(10,4);
begin
  select t.advalorem into resposta
    from dbo.generalidadeitem_cidade t
   where t.sig_grupocliente = getadvaloremcidade.sig_grupocliente
     and t.seq_generalidade = getadvaloremcidade.seq_generalidade and t.vigencia = getadvaloremcidade.vigencia
     and t.cid_origem = cod_cid_origem and t.cid_destino = cod_cid_destino;
  return resposta;
end;
$$;
