-- Record procedures of the surcharge sets and their validities (tables in 350_generalidade.sql),
-- and the validity in force that the freight calculation prices with. Validity changes go to
-- the tariff history (kind "GEN", origin and destination "GEN") in the change's transaction,
-- with the reason the session holds.

-- STORED_IAE_GENERALIDADE: "I" gives the next set number of the group; "A" changes the
-- description, kind and deactivation; "E" deletes the set with its validities (each logged).
-- The description is kept in upper case and is required. Answers the saved set's key.
create function dbo.stored_iae_generalidade(tipo varchar(1), sig_grupocliente varchar(3), sequencia integer,
                                            descricao varchar(80), tipo_tarifa varchar(1), desativar varchar(1),
                                            inout retornasiggrupo varchar(3) default null,
                                            inout retornaseqgeneralidade integer default null)
language plpgsql as $$
declare
  grupo varchar(3) := upper(btrim(stored_iae_generalidade.sig_grupocliente));
  numero integer := stored_iae_generalidade.sequencia;
  texto varchar(80) := upper(btrim(stored_iae_generalidade.descricao));
  removida date;
begin
  if not exists (select 1 from dbo.grupocliente g where g.sigla = grupo) then
    raise exception 'Grupo de Cliente não cadastrado.';
  end if;
  if tipo in ('I', 'A') and coalesce(texto, '') = '' then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if tipo in ('I', 'A') and coalesce(upper(stored_iae_generalidade.tipo_tarifa), 'R')
                             not in ('A', 'R', 'T', 'P', 'N', 'I', 'V') then
    raise exception 'O tipo da generalidade deve ser A, R, T, P, N, I ou V.';
  end if;
  if tipo = 'I' then
    -- Two clerks adding a set to the same group get different numbers.
    perform pg_advisory_xact_lock(hashtext('dbo.generalidade'), hashtext(grupo));
    select coalesce(max(g.sequencia), 0) + 1 into numero from dbo.generalidade g where g.sig_grupocliente = grupo;
    insert into dbo.generalidade (sig_grupocliente, sequencia, descricao, tipo_tarifa, desativar)
    values (grupo, numero, texto, coalesce(upper(stored_iae_generalidade.tipo_tarifa), 'R'),
            coalesce(upper(stored_iae_generalidade.desativar), 'N'));
  elsif tipo = 'A' then
    update dbo.generalidade g
       set descricao = texto,
           tipo_tarifa = coalesce(upper(stored_iae_generalidade.tipo_tarifa), g.tipo_tarifa),
           desativar = coalesce(upper(stored_iae_generalidade.desativar), g.desativar)
     where g.sig_grupocliente = grupo and g.sequencia = numero;
    if not found then
      raise exception 'Generalidade não cadastrada.';
    end if;
  elsif tipo = 'E' then
    for removida in
      delete from dbo.generalidadeitem i where i.sig_grupocliente = grupo and i.seq_generalidade = numero
      returning i.vigencia
    loop
      perform tarifario.registra_alteracao_tarifario('GEN', 'E', grupo, numero, 'GEN', 'GEN', removida);
    end loop;
    delete from dbo.generalidade g where g.sig_grupocliente = grupo and g.sequencia = numero;
    if not found then
      raise exception 'Generalidade não cadastrada.';
    end if;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  retornasiggrupo := grupo;
  retornaseqgeneralidade := numero;
end;
$$;

-- One validity of a set ("I", "A", "E"; `dados` holds its columns). The set must exist; "I"
-- refuses a date the set has already. An inversion of the pick-up at the origin or destination
-- needs an existing airport code; without inversion the code is dropped. Every change is
-- logged. Answers the validity's key.
create function tarifario.iae_generalidadeitem(tipo varchar, dados jsonb,
                                               out retornasiggrupo varchar(3),
                                               out retornaseqgeneralidade integer,
                                               out retornavigencia date)
language plpgsql as $$
declare
  grupo varchar(3) := upper(btrim(dados ->> 'sig_grupocliente'));
  numero integer := (dados ->> 'seq_generalidade')::integer;
  data_vigencia date := (dados ->> 'vigencia')::date;
  inverte varchar(1) := upper(coalesce(nullif(btrim(dados ->> 'inverte_des_ori'), ''), 'N'));
  sigla varchar(3) := nullif(upper(btrim(dados ->> 'sig_siglaaerea')), '');
begin
  if data_vigencia is null then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  -- The set's row is locked: validities of one set are checked one save at a time.
  perform 1 from dbo.generalidade g where g.sig_grupocliente = grupo and g.sequencia = numero for update;
  if not found then
    raise exception 'Generalidade não cadastrada.';
  end if;
  if tipo <> 'E' then
    if inverte not in ('O', 'D', 'N') then
      raise exception 'Inverter Coleta deve ser Origem, Destino ou Não.';
    end if;
    if inverte = 'N' then
      sigla := null;
    elsif sigla is null then
      raise exception 'Preenchimento obrigatório do campo Sigla Aerea.';
    else
      perform tarifario.exige_sigla_aerea(sigla);
    end if;
  end if;
  if tipo = 'I' and exists (select 1 from dbo.generalidadeitem i where i.sig_grupocliente = grupo
                              and i.seq_generalidade = numero and i.vigencia = data_vigencia) then
    raise exception 'Vigência % já cadastrada nesta Generalidade.', to_char(data_vigencia, 'DD/MM/YYYY');
  end if;
  dados := dados || jsonb_build_object('sig_grupocliente', grupo, 'inverte_des_ori', inverte,
                                       'sig_siglaaerea', sigla);
  perform tarifario.grava_linha_tarifa('dbo.generalidadeitem', tipo, dados,
                                       array['sig_grupocliente', 'seq_generalidade', 'vigencia'], 'Vigência');
  perform tarifario.registra_alteracao_tarifario('GEN', tipo, grupo, numero, 'GEN', 'GEN', data_vigencia);
  retornasiggrupo := grupo;
  retornaseqgeneralidade := numero;
  retornavigencia := data_vigencia;
end;
$$;

-- STORED_IAE_GENERALIDADEITEM: `tipo` and one parameter per column of dbo.generalidadeitem
-- (same name and type) but viagem_especial_limite, vl_embalagem and cortesia, which the
-- surcharge screen neither shows nor saves (they keep their values); the validity's key comes
-- back in retornasiggrupo, retornaseqgeneralidade and retornavigencia.
do $$
declare
  omitidas text[] := array['viagem_especial_limite', 'vl_embalagem', 'cortesia'];
  parametros text;
  dados text;
begin
  select string_agg(format(', %I %s default null', c.attname, c.tipo), '' order by c.attnum),
         'jsonb_build_object(' || string_agg(format('%L, %I', c.attname, c.attname), ', ' order by c.attnum)
                                    filter (where c.n <= 40)
         || ') || jsonb_build_object('
         || string_agg(format('%L, %I', c.attname, c.attname), ', ' order by c.attnum) filter (where c.n > 40) || ')'
    into parametros, dados
    from (select a.attname, a.attnum, format_type(a.atttypid, a.atttypmod) as tipo,
                 row_number() over (order by a.attnum) as n
            from pg_attribute a
           where a.attrelid = 'dbo.generalidadeitem'::regclass and a.attnum > 0 and not a.attisdropped
             and a.attname <> all (omitidas)) c;
  -- jsonb_build_object takes at most 100 arguments: the row is built in two halves.
  execute format('create function dbo.stored_iae_generalidadeitem(tipo varchar(1)%s, '
                 'inout retornasiggrupo varchar(3) default null, inout retornaseqgeneralidade integer default null, '
                 'inout retornavigencia date default null) '
                 'language sql as $f$ select t.retornasiggrupo, t.retornaseqgeneralidade, t.retornavigencia '
                 'from tarifario.iae_generalidadeitem(tipo, %s) t $f$',
                 parametros, dados);
end;
$$;

-- The validity of a surcharge set in force on a date: the latest one on or before the date that
-- is not deactivated; no row when there is none.
create function dbo.getgeneralidadeitem(sig_grupocliente varchar(3), seq_generalidade integer, data date)
returns setof dbo.generalidadeitem
language sql stable as $$
  select i.* from dbo.generalidadeitem i
   where i.sig_grupocliente = $1 and i.seq_generalidade = $2 and i.vigencia <= $3 and not i.desativar
   order by i.vigencia desc
   limit 1
$$;
