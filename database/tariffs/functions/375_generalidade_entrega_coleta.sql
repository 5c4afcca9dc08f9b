-- Record procedures, import and look-up of the pick-up and delivery fee models and of the
-- airport pairs of a surcharge validity that point to them (tables in
-- 375_generalidade_entrega_coleta.sql).

-- A model in use by an airport pair is not deleted; fees, limits, excesses and exempt weights
-- are not negative (the table's check says so).
create function dbo.valida_generalidade_entrega_coleta_modelo(tipo varchar,
                                                              linha dbo.generalidade_entrega_coleta_modelo)
returns dbo.generalidade_entrega_coleta_modelo
language plpgsql as $$
declare
  uso record;
begin
  if tipo = 'E' then
    select p.sig_grupocliente, p.seq_generalidade, p.vigencia, p.sig_origem, p.sig_destino into uso
      from dbo.generalidade_entrega_coleta_siglaaerea p
     where p.id_generalidade_entrega_coleta = linha.id_generalidade_entrega_coleta
     order by p.sig_grupocliente, p.seq_generalidade, p.vigencia
     limit 1;
    if found then
      raise exception 'O Código Ent./Col. % está em uso no par % - % da vigência % da Generalidade % %.',
        linha.id_generalidade_entrega_coleta, uso.sig_origem, uso.sig_destino, to_char(uso.vigencia, 'DD/MM/YYYY'),
        uso.sig_grupocliente, uso.seq_generalidade;
    end if;
  end if;
  return linha;
end;
$$;
-- STORED_IAE_GENERALIDADE_ENTREGA_COLETA_MODELO: gives the code of a new model in
-- ret_id_generalidade_entrega_coleta.
select dbo.cria_stored_iae('dbo.generalidade_entrega_coleta_modelo', 'ret_id_generalidade_entrega_coleta',
                           'Generalidade x Tx.Entrega x Tx.Coleta');

-- STORED_IAE_GENERALIDADE_ENTREGA_COLETA_SIGLAAEREA: one airport pair of a validity and its fee
-- model. "I" adds it, "A" changes the row `id_generalidade_entrega_coleta_siglaaerea` (pair and
-- model), "E" deletes that row (or, without the id, the row of the pair given), "X" deletes
-- every pair of the validity given (nothing when no validity is given). Both airport codes and
-- the model must exist (the destination is taken as typed, up to 10 characters, and refused
-- when it is no airport code); a pair is kept once per validity. Answers the validity's group
-- and set.
create function dbo.stored_iae_generalidade_entrega_coleta_siglaaerea(
  tipo varchar(1), sig_grupocliente varchar(3), seq_generalidade integer, vigencia date,
  sig_origem varchar(3), sig_destino varchar(10), id_generalidade_entrega_coleta integer,
  id_generalidade_entrega_coleta_siglaaerea integer default null,
  inout ret_sig_grupocliente varchar(3) default null, inout ret_seq_generalidade integer default null)
language plpgsql as $$
declare
  grupo varchar(3) := upper(btrim(stored_iae_generalidade_entrega_coleta_siglaaerea.sig_grupocliente));
  numero integer := stored_iae_generalidade_entrega_coleta_siglaaerea.seq_generalidade;
  data_vigencia date := stored_iae_generalidade_entrega_coleta_siglaaerea.vigencia;
  id integer := stored_iae_generalidade_entrega_coleta_siglaaerea.id_generalidade_entrega_coleta_siglaaerea;
  origem varchar := nullif(upper(btrim(stored_iae_generalidade_entrega_coleta_siglaaerea.sig_origem)), '');
  destino varchar := nullif(upper(btrim(stored_iae_generalidade_entrega_coleta_siglaaerea.sig_destino)), '');
  modelo integer := stored_iae_generalidade_entrega_coleta_siglaaerea.id_generalidade_entrega_coleta;
begin
  ret_sig_grupocliente := grupo;
  ret_seq_generalidade := numero;
  if tipo = 'X' then
    delete from dbo.generalidade_entrega_coleta_siglaaerea t
     where t.sig_grupocliente = grupo and t.seq_generalidade = numero and t.vigencia = data_vigencia;
    return;
  end if;
  if tipo not in ('I', 'A', 'E') or tipo is null then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  perform tarifario.exige_vigencia_generalidade(grupo, numero, data_vigencia);
  if tipo = 'E' then
    delete from dbo.generalidade_entrega_coleta_siglaaerea t
     where t.sig_grupocliente = grupo and t.seq_generalidade = numero and t.vigencia = data_vigencia
       and (t.id_generalidade_entrega_coleta_siglaaerea = id
            or (id is null and t.sig_origem = origem and t.sig_destino = destino));
    if not found then
      raise exception 'Taxa de Coleta/Entrega por Sigla Aérea não cadastrado(a).';
    end if;
    return;
  end if;
  if origem is null or destino is null then
    raise exception 'Informe a Sigla Aérea de Origem e a de Destino.';
  end if;
  perform tarifario.exige_sigla_aerea(origem);
  perform tarifario.exige_sigla_aerea(destino);
  if modelo is null then
    raise exception 'Informe o Código Ent./Col.';
  end if;
  if not exists (select 1 from dbo.generalidade_entrega_coleta_modelo m
                  where m.id_generalidade_entrega_coleta = modelo) then
    raise exception 'Código Ent./Col. % não cadastrado.', modelo;
  end if;
  if exists (select 1 from dbo.generalidade_entrega_coleta_siglaaerea t
              where t.sig_grupocliente = grupo and t.seq_generalidade = numero and t.vigencia = data_vigencia
                and t.sig_origem = origem and t.sig_destino = destino
                and t.id_generalidade_entrega_coleta_siglaaerea is distinct from case when tipo = 'A' then id end) then
    raise exception 'O par % - % já está cadastrado nesta vigência.', origem, destino;
  end if;
  if tipo = 'I' then
    insert into dbo.generalidade_entrega_coleta_siglaaerea
      (sig_grupocliente, seq_generalidade, vigencia, sig_origem, sig_destino, id_generalidade_entrega_coleta)
    values (grupo, numero, data_vigencia, origem, destino, modelo);
  else
    update dbo.generalidade_entrega_coleta_siglaaerea t
       set sig_origem = origem, sig_destino = destino, id_generalidade_entrega_coleta = modelo
     where t.id_generalidade_entrega_coleta_siglaaerea = id and t.sig_grupocliente = grupo
       and t.seq_generalidade = numero and t.vigencia = data_vigencia;
    if not found then
      raise exception 'Taxa de Coleta/Entrega por Sigla Aérea não cadastrado(a).';
    end if;
  end if;
end;
$$;

-- STORED_IMPORTA_GENERALIDADE_ENTREGA_COLETA_SIGLAAEREA: the airport pairs staged from a
-- workbook in the session table auxGeneralidade_Entrega_Coleta_SiglaAerea (SIG_GRUPOCLIENTE,
-- SEQ_GENERALIDADE, VIGENCIA, SIG_ORIGEM, SIG_DESTINO, ID_GENERALIDADE_ENTREGA_COLETA; a table
-- of its own, not the ad valorem import's) are merged into their validities: a pair the
-- validity has already takes the sheet's model, any other is added. Every row is checked as a
-- typed one; a pair repeated in the sheet, or any other fault, refuses the whole sheet.
create function dbo.stored_importa_generalidade_entrega_coleta_siglaaerea()
returns void
language plpgsql as $$
declare
  planilha regclass := to_regclass('pg_temp.auxgeneralidade_entrega_coleta_siglaaerea');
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
  execute format($q$select format('A planilha repete o par %%s - %%s da vigência %%s da Generalidade %%s %%s.',
                                   upper(btrim(a.sig_origem)), upper(btrim(a.sig_destino)),
                                   to_char(a.vigencia, 'DD/MM/YYYY'), upper(btrim(a.sig_grupocliente)),
                                   a.seq_generalidade)
                      from %s a
                     group by upper(btrim(a.sig_grupocliente)), a.seq_generalidade, a.vigencia,
                              upper(btrim(a.sig_origem)), upper(btrim(a.sig_destino))
                    having count(*) > 1 limit 1$q$, planilha)
    into repetido;
  if repetido is not null then
    raise exception '%', repetido;
  end if;
  for linha in execute format('select to_jsonb(a) from %s a order by a.sig_grupocliente, a.seq_generalidade, a.vigencia, '
                              'a.sig_origem, a.sig_destino', planilha)
  loop
    select t.id_generalidade_entrega_coleta_siglaaerea into existente
      from dbo.generalidade_entrega_coleta_siglaaerea t
     where t.sig_grupocliente = upper(btrim((linha ->> 'sig_grupocliente')::varchar)) and t.seq_generalidade = (linha ->> 'seq_generalidade')::integer
       and t.vigencia = (linha ->> 'vigencia')::date and t.sig_origem = upper(btrim((linha ->> 'sig_origem')::varchar))
       and t.sig_destino = upper(btrim((linha ->> 'sig_destino')::varchar));
    perform dbo.stored_iae_generalidade_entrega_coleta_siglaaerea(
      case when existente is null then 'I' else 'A' end, (linha ->> 'sig_grupocliente')::varchar, (linha ->> 'seq_generalidade')::integer,
      (linha ->> 'vigencia')::date, (linha ->> 'sig_origem')::varchar, (linha ->> 'sig_destino')::varchar, (linha ->> 'id_generalidade_entrega_coleta')::integer, existente);
  end loop;
end;
$$;

-- The pick-up and delivery fee model of an airport pair in a validity (the validity's own key,
-- not a shipment date); no row when the validity gives the pair no model.
create function dbo.getentregacoletasiglaaerea(sig_grupocliente varchar(3), seq_generalidade integer,
                                               vigencia date, sig_origem varchar(3), sig_destino varchar(3))
returns setof dbo.generalidade_entrega_coleta_modelo
language sql stable as $$
  select m.*
    from dbo.generalidade_entrega_coleta_siglaaerea t
    join dbo.generalidade_entrega_coleta_modelo m using (id_generalidade_entrega_coleta)
   where t.sig_grupocliente = $1 and t.seq_generalidade = $2 and t.vigencia = $3
     and t.sig_origem = $4 and t.sig_destino = $5
$$;
