-- The tariff mass updater: one function per kind of tariff raises (or lowers) many values at
-- once and answers "OK", or "ERRO" when nothing matched the selection. The rules and worked
-- examples are in database/tariffs/ATUALIZADOR.md. Each function checks the user's right to the
-- updater's menu entry first.

-- A value raised by a percentage, to the cent, halves away from zero.
create function tarifario.reajusta(valor numeric, percentual numeric)
returns numeric
language sql immutable as $$
  select round($1 * (1 + coalesce($2, 0) / 100), 2)
$$;

-- The columns of a table that a copy of its rows writes: without the named columns and without
-- the row numbers the table gives itself (identity and serial columns), in table order.
create function tarifario.colunas_copiaveis(tabela regclass, exceto text[])
returns table (coluna name, ordem smallint)
language sql stable as $$
  select a.attname, a.attnum
    from pg_catalog.pg_attribute a
    left join pg_catalog.pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum
   where a.attrelid = $1 and a.attnum > 0 and not a.attisdropped and a.attgenerated = ''
     and a.attidentity = '' and a.attname <> all ($2)
     and coalesce(pg_catalog.pg_get_expr(d.adbin, d.adrelid), '') not like 'nextval(%'
$$;

-- Those columns as a comma-separated, quoted list.
create function tarifario.colunas_tabela(tabela regclass, exceto text[])
returns text
language sql stable as $$
  select string_agg(quote_ident(c.coluna), ', ' order by c.ordem) from tarifario.colunas_copiaveis($1, $2) c
$$;

-- The select list that copies them from the rows `v`, the named columns raised: the first by the
-- percentage $2 of the statement, the second by $3.
create function tarifario.selecao_reajustada(tabela regclass, exceto text[], reajustadas text[])
returns text
language sql stable as $$
  select string_agg(case c.coluna::text when $3[1] then format('tarifario.reajusta(v.%I, $2)', c.coluna)
                                        when $3[2] then format('tarifario.reajusta(v.%I, $3)', c.coluna)
                                        else 'v.' || quote_ident(c.coluna) end, ', ' order by c.ordem)
    from tarifario.colunas_copiaveis($1, $2) c
$$;

-- The session's work lists of the updater functions (the routes or sets one call changes),
-- created on first use and emptied by each call.
create function tarifario.prepara_atualizador() returns void
language plpgsql as $$
begin
  if to_regclass('pg_temp.atualizador_servico') is not null then
    truncate atualizador_rota, atualizador_generalidade, atualizador_awb, atualizador_servico;
    return;
  end if;
  create temp table atualizador_rota (
    sig_grupocliente varchar(3), seq_modelo integer, sig_origem varchar(3), sig_destino varchar(3),
    localizacao varchar(1), fonte date);
  create temp table atualizador_generalidade (
    sig_grupocliente varchar(3), seq_generalidade integer, fonte date);
  create temp table atualizador_awb (sequencia integer);
  create temp table atualizador_servico (
    id_servicotransp integer, sig_origem varchar(3), sig_destino varchar(3), sig_transportadora varchar(3), fonte date);
end;
$$;

-- The client tariffs of one mode (table prefix "taraerea", "tarrod", "tarexpressa" or
-- "tarcorreio"): for every route of the selection (group, model, origin and destination, each
-- "T" all or "I" the one given), the validity in force on `data` (on the fractional tariff, of
-- each localization) is copied to one dated `data` with its bands (or changed in place when it
-- is dated `data`); the validity's exceeding kilo and minimum charge and the bands' values and
-- minimum charges are raised by their own percentages. One change-log row per route.
create function tarifario.atualiza_tarifa_cliente(prefixo text, data date, excedente numeric, txminima numeric,
                                                  peso numeric, grupocliente varchar, qualgrupocliente varchar,
                                                  modelo varchar, qualmodelo integer, origem varchar,
                                                  qualorigem varchar, destino varchar, qualdestino varchar)
returns varchar
language plpgsql as $$
declare
  vigencias regclass;
  pesos regclass;
  chave text := 'v.sig_grupocliente = r.sig_grupocliente and v.seq_modelo = r.seq_modelo '
                'and v.sig_origem = r.sig_origem and v.sig_destino = r.sig_destino';
  local_rota text := 'null::varchar';
  rotas integer;
begin
  if prefixo not in ('taraerea', 'tarrod', 'tarexpressa', 'tarcorreio') then
    raise exception 'Tarifa desconhecida: %.', prefixo;
  end if;
  if data is null then
    raise exception 'Preenchimento obrigatório do campo Vigência.';
  end if;
  vigencias := ('tarifario.' || prefixo || 'vigencia')::regclass;
  pesos := ('tarifario.' || prefixo || 'peso')::regclass;
  if tarifario.tem_localizacao(prefixo) then
    chave := chave || ' and v.localizacao = r.localizacao';
    local_rota := 'v.localizacao';
  end if;

  perform tarifario.prepara_atualizador();
  -- The validity in force of every route chosen; a route whose row dated `data` is deactivated
  -- is left alone (the date is taken and not applied).
  execute format(
    'insert into atualizador_rota
     select distinct on (v.sig_grupocliente, v.seq_modelo, v.sig_origem, v.sig_destino, %1$s)
            v.sig_grupocliente, v.seq_modelo, v.sig_origem, v.sig_destino, %1$s, v.vigencia
       from %2$s v
      where ($1 = ''T'' or v.sig_grupocliente = upper(btrim($2)))
        and (coalesce($3, '''') <> ''I'' or v.seq_modelo = $4)
        and (coalesce($5, '''') <> ''I'' or v.sig_origem = upper(btrim($6)))
        and (coalesce($7, '''') <> ''I'' or v.sig_destino = upper(btrim($8)))
        and ($1 = ''T'' or $1 = ''I'')
        and v.vigencia <= $9 and not v.desativar
      order by v.sig_grupocliente, v.seq_modelo, v.sig_origem, v.sig_destino, %1$s, v.vigencia desc',
    local_rota, vigencias)
  using grupocliente, qualgrupocliente, modelo, qualmodelo, origem, qualorigem, destino, qualdestino, data;
  execute format('delete from atualizador_rota r where r.fonte < $1
                    and exists (select 1 from %s v where %s and v.vigencia = $1)', vigencias, chave)
  using data;
  select count(*) into rotas from atualizador_rota;
  if rotas = 0 then
    return 'ERRO';
  end if;

  analyze atualizador_rota;

  -- The validity in force copied to the new date, with its bands, raised as it is copied; one
  -- dated `data` already is raised in place.
  execute format('insert into %1$s (vigencia, %2$s) select $1, %3$s from %1$s v join atualizador_rota r on %4$s
                   and v.vigencia = r.fonte where r.fonte < $1',
                 vigencias, tarifario.colunas_tabela(vigencias, array['vigencia']),
                 tarifario.selecao_reajustada(vigencias, array['vigencia'], array['exced_kilo', 'taxa_min_faixa']),
                 chave)
  using data, excedente, txminima;
  execute format('insert into %1$s (vigencia, %2$s) select $1, %3$s from %1$s v join atualizador_rota r on %4$s
                   and v.vigencia = r.fonte where r.fonte < $1',
                 pesos, tarifario.colunas_tabela(pesos, array['vigencia']),
                 tarifario.selecao_reajustada(pesos, array['vigencia'], array['valor', 'taxa_minima']), chave)
  using data, peso, txminima;
  execute format('update %s v set exced_kilo = tarifario.reajusta(v.exced_kilo, $2),
                                   taxa_min_faixa = tarifario.reajusta(v.taxa_min_faixa, $3)
                    from atualizador_rota r where %s and v.vigencia = $1 and r.fonte = $1', vigencias, chave)
  using data, excedente, txminima;
  execute format('update %s v set valor = tarifario.reajusta(v.valor, $2),
                                   taxa_minima = tarifario.reajusta(v.taxa_minima, $3)
                    from atualizador_rota r where %s and v.vigencia = $1 and r.fonte = $1', pesos, chave)
  using data, peso, txminima;

  perform tarifario.registra_alteracoes_tarifario(tarifario.codigo_tarifa(prefixo),
                                                  case when r.novas then 'I' else 'A' end,
                                                  r.sig_grupocliente, r.seq_modelo, r.origens, r.destinos, data)
     from (select a.sig_grupocliente, a.seq_modelo, a.fonte < data as novas,
                  array_agg(a.sig_origem::varchar(11) order by a.sig_origem, a.sig_destino) as origens,
                  array_agg(a.sig_destino::varchar(11) order by a.sig_origem, a.sig_destino) as destinos
             from atualizador_rota a
            group by a.sig_grupocliente, a.seq_modelo, a.fonte < data) r;
  return 'OK';
end;
$$;

-- The four client tariff kinds, as the updater screen calls them.
do $$
declare
  tipo record;
begin
  for tipo in select * from (values ('aerea', 'taraerea'), ('rodoviaria', 'tarrod'), ('correio', 'tarcorreio'),
                                    ('cargaexpressa', 'tarexpressa')) as t (nome, prefixo) loop
    execute format(
      'create function dbo.%I(data timestamp, excedente numeric(10,4), txminima numeric(10,4), peso numeric(10,4),
                             grupocliente varchar(1), qualgrupocliente varchar(3), modelo varchar(1),
                             qualmodelo integer, origem varchar(1), qualorigem varchar(3), destino varchar(1),
                             qualdestino varchar(3), out retorna varchar(4))
       language plpgsql as $f$
       begin
         perform dbo.exige_menu(''OPERACIONAL'', ''Tarifa'', ''Atualizador de Tarifa'');
         retorna := tarifario.atualiza_tarifa_cliente(%L, data::date, excedente, txminima, peso, grupocliente,
                                                      qualgrupocliente, modelo, qualmodelo, origem, qualorigem,
                                                      destino, qualdestino);
       end;
       $f$', 'stored_atualiza_tarifa_' || tipo.nome, tipo.prefixo);
  end loop;
end;
$$;

-- Surcharge sets: of all groups ("T"), of one group ("I") or one set of it (`modelo` "I"). The
-- validity in force on `data` of each set is copied to `data` (changed in place when it is dated
-- `data`), with the lists that hang on that validity; every amount of it is raised by the
-- percentage (kilogram limits, models and switches are kept). One change-log row per set.
create function dbo.stored_atualiza_generalidade(data timestamp, porcentagem numeric(10,4), grupocliente varchar(1),
                                                 qualgrupocliente varchar(3), modelo varchar(1), qualmodelo integer,
                                                 out retorna varchar(4))
language plpgsql as $$
declare
  dia date := data::date;
  valores text;
  filha record;
  colunas text;
begin
  perform dbo.exige_menu('OPERACIONAL', 'Tarifa', 'Atualizador de Tarifa');
  if dia is null then
    raise exception 'Preenchimento obrigatório do campo Vigência.';
  end if;
  perform tarifario.prepara_atualizador();
  insert into atualizador_generalidade
  select distinct on (i.sig_grupocliente, i.seq_generalidade) i.sig_grupocliente, i.seq_generalidade, i.vigencia
    from dbo.generalidadeitem i
   where (grupocliente = 'T' or (grupocliente = 'I' and i.sig_grupocliente = upper(btrim(qualgrupocliente))))
     and (coalesce(modelo, '') <> 'I' or i.seq_generalidade = qualmodelo)
     and i.vigencia <= dia and not i.desativar
   order by i.sig_grupocliente, i.seq_generalidade, i.vigencia desc;
  delete from atualizador_generalidade a
   where a.fonte < dia
     and exists (select 1 from dbo.generalidadeitem i where i.sig_grupocliente = a.sig_grupocliente
                    and i.seq_generalidade = a.seq_generalidade and i.vigencia = dia);
  if not exists (select 1 from atualizador_generalidade) then
    retorna := 'ERRO';
    return;
  end if;

  colunas := tarifario.colunas_tabela('dbo.generalidadeitem', array['vigencia']);
  execute format('insert into dbo.generalidadeitem (vigencia, %s) select $1, %s from dbo.generalidadeitem v
                    join atualizador_generalidade a on a.sig_grupocliente = v.sig_grupocliente
                     and a.seq_generalidade = v.seq_generalidade and a.fonte = v.vigencia
                   where a.fonte < $1', colunas, 'v.' || replace(colunas, ', ', ', v.'))
  using dia;
  -- The lists of the copied validity: every table whose rows belong to a surcharge validity (by
  -- the validity's own key columns).
  for filha in
    select c.conrelid::regclass as tabela
      from pg_catalog.pg_constraint c
     where c.contype = 'f' and c.confrelid = 'dbo.generalidadeitem'::regclass
  loop
    colunas := tarifario.colunas_tabela(filha.tabela, array['vigencia']);
    execute format('insert into %1$s (vigencia, %2$s) select $1, %3$s from %1$s f join atualizador_generalidade a
                      on f.sig_grupocliente = a.sig_grupocliente and f.seq_generalidade = a.seq_generalidade
                     and f.vigencia = a.fonte
                     where a.fonte < $1', filha.tabela, colunas, 'f.' || replace(colunas, ', ', ', f.'))
    using dia;
  end loop;

  select string_agg(format('%1$I = tarifario.reajusta(v.%1$I, $2)', a.attname), ', ' order by a.attnum)
    into valores
    from pg_catalog.pg_attribute a
   where a.attrelid = 'dbo.generalidadeitem'::regclass and a.attnum > 0 and not a.attisdropped
     and a.atttypid = 'numeric'::regtype;
  execute format('update dbo.generalidadeitem v set %s from atualizador_generalidade a
                   where a.sig_grupocliente = v.sig_grupocliente and a.seq_generalidade = v.seq_generalidade
                     and v.vigencia = $1', valores)
  using dia, porcentagem;

  perform tarifario.registra_alteracao_tarifario('GEN', case when a.fonte < dia then 'I' else 'A' end,
                                                 a.sig_grupocliente, a.seq_generalidade, 'GEN', 'GEN', dia)
     from atualizador_generalidade a;
  retorna := 'OK';
end;
$$;

-- The airlines' general AWB rates in force today (the newest validity of each route not after
-- today, not deactivated), of all airlines ("T") or one ("I"), of all its origins or one: the
-- minimum, the weight bands and the specific rates raised by the percentage, in place.
create function dbo.stored_atualiza_tarifa_awb_geral(transportadora varchar(1), qualtransp varchar(3),
                                                     origem varchar(1), qualorigem varchar(3),
                                                     porcentagem numeric(10,4), out retorna varchar(4))
language plpgsql as $$
declare
  valores text;
begin
  perform dbo.exige_menu('OPERACIONAL', 'Tarifa', 'Atualizador de Tarifa');
  perform tarifario.prepara_atualizador();
  insert into atualizador_awb
  select distinct on (w.sig_transportadora, w.sig_origem, w.sig_destino) w.sequencia
    from dbo.tarawb w
   where (transportadora = 'T' or (transportadora = 'I' and w.sig_transportadora = upper(btrim(qualtransp))))
     and (coalesce(origem, '') <> 'I' or w.sig_origem = upper(btrim(qualorigem)))
     and w.vigencia <= current_date and not w.inativar
   order by w.sig_transportadora, w.sig_origem, w.sig_destino, w.vigencia desc;
  if not exists (select 1 from atualizador_awb) then
    retorna := 'ERRO';
    return;
  end if;
  select string_agg(format('%1$I = tarifario.reajusta(t.%1$I, $1)', a.attname), ', ' order by a.attnum)
    into valores
    from pg_catalog.pg_attribute a
   where a.attrelid = 'dbo.tarawb'::regclass and a.attnum > 0 and not a.attisdropped
     and (a.attname ~ '^tx_' or a.attname ~ '^te[0-9]{3}$') and a.atttypid = 'numeric'::regtype;
  execute format('update dbo.tarawb t set %s from atualizador_awb a where t.sequencia = a.sequencia', valores)
  using porcentagem;
  perform tarifario.registra_alteracoes_tarifario('AWB', 'A', g.sig_transportadora, 1, g.origens, g.destinos,
                                                  g.vigencia)
     from (select w.sig_transportadora, w.vigencia,
                  array_agg(w.sig_origem::varchar(11) order by w.sig_origem, w.sig_destino) as origens,
                  array_agg(w.sig_destino::varchar(11) order by w.sig_origem, w.sig_destino) as destinos
             from dbo.tarawb w join atualizador_awb a on a.sequencia = w.sequencia
            group by w.sig_transportadora, w.vigencia) g;
  retorna := 'OK';
end;
$$;

-- The airlines' express AWB tariffs, of all airlines ("T") or one ("I"): every price raised by
-- the percentage, in place. One change-log row per airline.
create function dbo.stored_atualiza_tarifa_awb_expressa(transportadora varchar(1), qualtransp varchar(3),
                                                        porcentagem numeric(10,4), out retorna varchar(4))
language plpgsql as $$
declare
  valores text;
  cia varchar;
  mudadas integer := 0;
begin
  perform dbo.exige_menu('OPERACIONAL', 'Tarifa', 'Atualizador de Tarifa');
  select string_agg(format('%1$I = tarifario.reajusta(t.%1$I, $1)', a.attname), ', ' order by a.attnum)
    into valores
    from pg_catalog.pg_attribute a
   where a.attrelid = 'dbo.tarawbexpressa'::regclass and a.attnum > 0 and not a.attisdropped
     and a.attname ~ '^tx_' and a.atttypid = 'numeric'::regtype;
  for cia in execute format('update dbo.tarawbexpressa t set %s
                              where $2 = ''T'' or ($2 = ''I'' and t.sig_transportadora = upper(btrim($3)))
                              returning t.sig_transportadora', valores)
             using porcentagem, transportadora, qualtransp loop
    perform tarifario.registra_alteracao_tarifario('AWB', 'A', cia, 1, 'EXP', 'EXP',
                                                   current_date);
    mudadas := mudadas + 1;
  end loop;
  retorna := case when mudadas > 0 then 'OK' else 'ERRO' end;
end;
$$;

-- The airlines' miscellaneous services: of all airlines ("T") or one ("I"), of all origins or one.
-- The route rows in force on `vigencia` (today when null) are copied to that date (changed in
-- place when dated so); each fee column whose flag is true is raised by `porcentagem` percent
-- (`aplica_percentagem`) or by that amount. A zero fee stays zero unless it is to be applied when
-- zero: per column, the columns named in `colunas_quando_zero` when that list is given, else
-- `aplica_quando_zero` for all. A null flag counts as false. One change-log row per route.
create function dbo.stored_atualiza_tarifa_awb_expressa_vrg(
  transportadora varchar(1), qualtransp varchar(3), origem varchar(1), qualorigem varchar(3),
  porcentagem numeric(10,4), out retorna varchar(4), tx_minima boolean default null, de0ate25 boolean default null,
  de25ate50 boolean default null, tx_expressa boolean default null, adic_10_kilos boolean default null,
  de50ate300 boolean default null, de300ate500 boolean default null, de500ate1000 boolean default null,
  taxa_combustivel boolean default null, aplica_percentagem boolean default null,
  aplica_quando_zero boolean default null, vigencia timestamp default null,
  colunas_quando_zero varchar(500) default null)
language plpgsql as $$
declare
  dia date := coalesce(vigencia::date, current_date);
  flags jsonb := jsonb_build_object('tx_minima', tx_minima, 'de0ate25', de0ate25, 'de25ate50', de25ate50,
                                    'tx_expressa', tx_expressa, 'adic_10_kilos', adic_10_kilos,
                                    'de50ate300', de50ate300, 'de300ate500', de300ate500,
                                    'de500ate1000', de500ate1000, 'taxa_combustivel', taxa_combustivel);
  quando_zero text[] := string_to_array(lower(replace(colunas_quando_zero, ' ', '')), ',');
  valores text;
  colunas text;
begin
  perform dbo.exige_menu('OPERACIONAL', 'Tarifa', 'Atualizador de Tarifa');
  select string_agg(format(case when coalesce(aplica_percentagem, false)
                                then '%1$I = case when v.%1$I = 0 and not %2$L then 0 else tarifario.reajusta(v.%1$I, $2) end'
                                else '%1$I = case when v.%1$I = 0 and not %2$L then 0 else v.%1$I + coalesce($2, 0) end'
                           end,
                           c.coluna,
                           case when quando_zero is null then coalesce(aplica_quando_zero, false)
                                else c.coluna = any (quando_zero) end),
                    ', ')
    into valores
    from jsonb_each_text(flags) c (coluna, ligada)
   where c.ligada = 'true';

  perform tarifario.prepara_atualizador();
  insert into atualizador_servico
  select distinct on (d.id_servicotransp, d.sig_origem, d.sig_destino)
         d.id_servicotransp, d.sig_origem, d.sig_destino, s.sig_transportadora, d.vigencia
    from dbo.tarawbexpressavarigdetalhe d
    join dbo.tarawbexpressavarig s on s.id_servicotransp = d.id_servicotransp
   where (transportadora = 'T' or (transportadora = 'I' and s.sig_transportadora = upper(btrim(qualtransp))))
     and (coalesce(origem, '') <> 'I' or d.sig_origem = upper(btrim(qualorigem)))
     and d.vigencia <= dia and not d.inativar
   order by d.id_servicotransp, d.sig_origem, d.sig_destino, d.vigencia desc;
  delete from atualizador_servico a
   where a.fonte < dia
     and exists (select 1 from dbo.tarawbexpressavarigdetalhe d where d.id_servicotransp = a.id_servicotransp
                    and d.sig_origem = a.sig_origem and d.sig_destino = a.sig_destino and d.vigencia = dia);
  if not exists (select 1 from atualizador_servico) then
    retorna := 'ERRO';
    return;
  end if;

  colunas := tarifario.colunas_tabela('dbo.tarawbexpressavarigdetalhe', array['vigencia']);
  execute format('insert into dbo.tarawbexpressavarigdetalhe (vigencia, %s) select $1, %s
                    from dbo.tarawbexpressavarigdetalhe v join atualizador_servico a
                      on a.id_servicotransp = v.id_servicotransp and a.sig_origem = v.sig_origem
                     and a.sig_destino = v.sig_destino and a.fonte = v.vigencia
                   where a.fonte < $1', colunas, 'v.' || replace(colunas, ', ', ', v.'))
  using dia;
  if valores is not null then
    execute format('update dbo.tarawbexpressavarigdetalhe v set %s from atualizador_servico a
                     where a.id_servicotransp = v.id_servicotransp and a.sig_origem = v.sig_origem
                       and a.sig_destino = v.sig_destino and v.vigencia = $1', valores)
    using dia, porcentagem;
  end if;
  perform tarifario.registra_alteracoes_tarifario('EMG', case when g.novas then 'I' else 'A' end,
                                                  g.sig_transportadora, 1, g.origens, g.destinos, dia)
     from (select a.sig_transportadora, a.fonte < dia as novas,
                  array_agg(a.sig_origem::varchar(11) order by a.id_servicotransp, a.sig_origem, a.sig_destino) as origens,
                  array_agg(a.sig_destino::varchar(11) order by a.id_servicotransp, a.sig_origem, a.sig_destino) as destinos
             from atualizador_servico a group by a.sig_transportadora, a.fonte < dia) g;
  retorna := 'OK';
end;
$$;
