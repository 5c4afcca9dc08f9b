-- Record procedures of the airlines' AWB tariffs: the airline-wide fees, the route rows by
-- validity, the charter rows and the charter import. Every change writes its row of the tariff
-- change log (tariff "AWB", the airline as group) in the change's own transaction, with the reason
-- the session gave; a route's or charter row's log carries its own validity.

-- An airport code of a route, upper-cased; refused when empty or unknown.
create function dbo.sigla_aerea_exigida(sigla varchar, rotulo text)
returns varchar
language plpgsql stable as $$
declare
  codigo varchar(3) := upper(btrim(sigla));
begin
  if coalesce(codigo, '') = '' then
    raise exception '%: preenchimento obrigatório.', rotulo;
  elsif not exists (select 1 from dbo.siglaaerea s where s.sigla = codigo) then
    raise exception 'Sigla Aérea % não Existe.', codigo;
  end if;
  return codigo;
end;
$$;

-- The airline's fees row must exist before its routes and charter rows.
create function dbo.exige_tarawbcia(sig_transportadora varchar)
returns void
language plpgsql stable as $$
begin
  if not exists (select 1 from dbo.tarawbcia c where c.sig_transportadora = exige_tarawbcia.sig_transportadora) then
    raise exception 'Transportadora % sem taxas cadastradas no Tarifário AWB.', coalesce(sig_transportadora, '');
  end if;
end;
$$;

-- The airline's fees: a registered carrier, no negative value; not deleted while it has routes or
-- charter rows.
create function dbo.valida_tarawbcia(tipo varchar, linha dbo.tarawbcia)
returns dbo.tarawbcia
language plpgsql as $$
begin
  linha.sig_transportadora := upper(btrim(linha.sig_transportadora));
  if tipo = 'E' then
    if exists (select 1 from dbo.tarawb r where r.sig_transportadora = linha.sig_transportadora)
       or exists (select 1 from dbo.tarawbcharter c where c.sig_transportadora = linha.sig_transportadora) then
      raise exception 'A transportadora % tem trechos ou tarifas charter: exclua-os antes das taxas.', linha.sig_transportadora;
    end if;
  else
    if coalesce(linha.sig_transportadora, '') = '' then
      raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
    elsif not exists (select 1 from dbo.transportadora t where t.sigla = linha.sig_transportadora) then
      raise exception 'Transportadora não Existe.';
    end if;
    if least(linha.vl_taxa_ter_destino, linha.exced_ate_300, linha.exced_301_1000, linha.exced_acima_1000, linha.advalorem,
             linha.vl_taxa_produto_perigoso, linha.vl_taxa_capatazia, linha.kg_limite_taxa_capatazia,
             linha.vl_exced_taxa_capatazia) < 0 then
      raise exception 'As taxas da transportadora não podem ser negativas.';
    end if;
  end if;
  perform tarifario.registra_alteracao_tarifario('AWB', tipo, linha.sig_transportadora, 1, 'DIV', 'DIV', current_date);
  return linha;
end;
$$;
do $$ begin perform dbo.cria_stored_iae('dbo.tarawbcia', 'retornasig', 'Transportadora'); end $$;

-- A route row: "I" includes it, "A" changes it (by its `sequencia`), "E" deletes it, "V" deletes
-- every route of the row's airline in the row's validity (with the place's "Excluir" right, a log
-- row per route). Origin and destination are airport codes; one row per airline, route and
-- validity. Returns the row as stored (for "V", the row passed).
create function dbo.grava_tarawb(tipo varchar, linha dbo.tarawb)
returns dbo.tarawb
language plpgsql as $$
declare
  atual dbo.tarawb;
  origens varchar[];
  destinos varchar[];
begin
  linha.sig_transportadora := upper(btrim(linha.sig_transportadora));
  linha.sig_origem := upper(btrim(linha.sig_origem));
  linha.sig_destino := upper(btrim(linha.sig_destino));
  if tipo in ('A', 'E') and linha.sequencia is not null then
    select * into atual from dbo.tarawb r where r.sequencia = linha.sequencia;
    if not found then
      raise exception 'Trecho não cadastrado.';
    end if;
    linha.sig_transportadora := atual.sig_transportadora;
  end if;
  if tipo = 'V' then
    perform dbo.exige_direito('OPERACIONAL', 'Tarifa', 'Geral AWB', array['Excluir']);
    if linha.vigencia is null then
      raise exception 'Vigência não informada.';
    end if;
    with removidas as (
      delete from dbo.tarawb r
       where r.sig_transportadora = linha.sig_transportadora and r.vigencia = linha.vigencia
      returning r.sig_origem, r.sig_destino)
    select array_agg(x.sig_origem), array_agg(x.sig_destino) into origens, destinos from removidas x;
    perform tarifario.registra_alteracoes_tarifario('AWB', 'E', linha.sig_transportadora, 1, origens, destinos,
                                                    linha.vigencia);
    return linha;
  elsif tipo = 'E' then
    delete from dbo.tarawb r
     where r.sequencia = atual.sequencia
        or (atual.sequencia is null and r.sig_transportadora = linha.sig_transportadora
            and r.sig_origem = linha.sig_origem and r.sig_destino = linha.sig_destino and r.vigencia = linha.vigencia)
    returning r.* into atual;
    if atual.sequencia is null then
      raise exception 'Trecho não cadastrado.';
    end if;
    perform tarifario.registra_alteracao_tarifario('AWB', 'E', atual.sig_transportadora, 1, atual.sig_origem,
                                                   atual.sig_destino, atual.vigencia);
    return atual;
  elsif tipo not in ('I', 'A') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;

  perform dbo.exige_tarawbcia(linha.sig_transportadora);
  linha.sig_origem := dbo.sigla_aerea_exigida(linha.sig_origem, 'Origem');
  linha.sig_destino := dbo.sigla_aerea_exigida(linha.sig_destino, 'Destino');
  if linha.vigencia is null then
    raise exception 'Vigência não informada.';
  end if;
  if least(linha.tx_minima, linha.tx_ate25, linha.tx_26a50, linha.tx_51a300, linha.tx_301a500, linha.tx_501a1000,
           linha.tx_acima_1000, linha.taxa_combustivel, linha.taxa_awb, linha.peso_minimo, linha.desc_transportadora,
           linha.desc_transportadora_2) < 0 then
    raise exception 'Os valores do trecho não podem ser negativos.';
  elsif greatest(linha.desc_transportadora, linha.desc_transportadora_2) > 100 then
    raise exception 'Desc. Cia.: informe um percentual de 0 a 100.';
  end if;
  if exists (select 1 from dbo.tarawb r
              where r.sig_transportadora = linha.sig_transportadora and r.sig_origem = linha.sig_origem
                and r.sig_destino = linha.sig_destino and r.vigencia = linha.vigencia
                and r.sequencia is distinct from case when tipo = 'A' then linha.sequencia end) then
    raise exception 'O trecho %-% já está cadastrado na vigência %.', linha.sig_origem, linha.sig_destino,
      to_char(linha.vigencia, 'DD/MM/YYYY');
  end if;
  if tipo = 'I' then
    linha.sequencia := nextval(pg_get_serial_sequence('dbo.tarawb', 'sequencia')::regclass);
    insert into dbo.tarawb select linha.*;
  else
    if linha.sequencia is null then
      raise exception 'Trecho não cadastrado.';
    end if;
    delete from dbo.tarawb r where r.sequencia = linha.sequencia;
    insert into dbo.tarawb select linha.*;
  end if;
  perform tarifario.registra_alteracao_tarifario('AWB', tipo, linha.sig_transportadora, 1, linha.sig_origem,
                                                 linha.sig_destino, linha.vigencia);
  return linha;
end;
$$;

-- STORED_IAE_TARAWB takes one parameter per column of the route table (so that each column is
-- named once, in the table; each may be left out by name) and gives back the row's airline,
-- origin, destination and number. A column left null keeps its default. The route table has so many columns that the web
-- parameters (session, acao_web) would pass the 100 arguments a function may take: this
-- procedure is the desktop's only.
do $$
declare
  params text;
  atribuicoes text;
begin
  select string_agg(format(', %I %s default null', a.attname,
                           replace(format_type(a.atttypid, a.atttypmod), 'character varying', 'varchar')),
                    '' order by a.attnum),
         string_agg(format('  linha.%I := coalesce(stored_iae_tarawb.%I%s);', a.attname, a.attname,
                           coalesce(', ' || pg_get_expr(d.adbin, d.adrelid), '')), chr(10) order by a.attnum)
    into params, atribuicoes
    from pg_attribute a
    left join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum
   where a.attrelid = 'dbo.tarawb'::regclass and a.attnum > 0 and not a.attisdropped;
  execute format($f$
create function dbo.stored_iae_tarawb(tipo varchar(1)%s,
                                      inout retornasigtransportadora varchar(3) default null,
                                      inout retornasigorigem varchar(3) default null,
                                      inout retornasigdestino varchar(3) default null,
                                      inout retornasequencia integer default null)
language plpgsql as $body$
declare
  linha dbo.tarawb;
begin
%s
  linha := dbo.grava_tarawb(upper(stored_iae_tarawb.tipo), linha);
  retornasigtransportadora := linha.sig_transportadora;
  retornasigorigem := linha.sig_origem;
  retornasigdestino := linha.sig_destino;
  retornasequencia := linha.sequencia;
end;
$body$;
$f$, params, atribuicoes);
  insert into dbo.procedure_param_size (proc_name, param_name, size)
  select 'dbo.stored_iae_tarawb', lower(a.attname), a.atttypmod - 4
    from pg_attribute a
   where a.attrelid = 'dbo.tarawb'::regclass and a.attnum > 0 and not a.attisdropped
     and a.atttypid = 'varchar'::regtype and a.atttypmod > 4
  union all values ('dbo.stored_iae_tarawb', 'tipo', 1)
  on conflict do nothing;
end $$;

-- A charter row, checked as the record procedure and the import take it: airline with fees,
-- airport codes, a validity, values not negative, the band's start up to its end, the end of
-- validity not before its start.
create function dbo.valida_tarawbcharter(linha dbo.tarawbcharter)
returns dbo.tarawbcharter
language plpgsql stable as $$
begin
  linha.sig_transportadora := upper(btrim(linha.sig_transportadora));
  perform dbo.exige_tarawbcia(linha.sig_transportadora);
  linha.sig_origem := dbo.sigla_aerea_exigida(linha.sig_origem, 'Origem');
  linha.sig_destino := dbo.sigla_aerea_exigida(linha.sig_destino, 'Destino');
  if linha.vigencia is null then
    raise exception 'Vigência não informada.';
  end if;
  linha.limite_sharter := coalesce(linha.limite_sharter, 0);
  linha.tarifa_sharter := coalesce(linha.tarifa_sharter, 0);
  linha.exced_sharter := coalesce(linha.exced_sharter, 0);
  linha.faixa2_sharter := coalesce(linha.faixa2_sharter, 0);
  if least(linha.limite_sharter, linha.tarifa_sharter, linha.exced_sharter, linha.faixa2_sharter) < 0 then
    raise exception 'Os valores da tarifa charter não podem ser negativos.';
  elsif linha.faixa2_sharter < linha.limite_sharter then
    raise exception 'Lim.Charter/De (%) maior que Até (Kg) (%).', trim_scale(linha.limite_sharter),
      trim_scale(linha.faixa2_sharter);
  elsif linha.validade < linha.vigencia then
    raise exception 'Validade % anterior à vigência %.', to_char(linha.validade, 'DD/MM/YYYY'),
      to_char(linha.vigencia, 'DD/MM/YYYY');
  end if;
  return linha;
end;
$$;

-- A charter row: "I" includes it, "A" changes its values (the key is airline, route, validity and
-- "Lim.Charter/De"), "E" deletes it, "V" deletes every charter row of the airline in the row's
-- validity (with the place's "Excluir" right, a log row per row).
create function dbo.stored_iae_tarawbcharter(
  tipo varchar(1), sig_transportadora varchar(3), sig_origem varchar(3), sig_destino varchar(3), vigencia date,
  tarifa_sharter numeric(19,4), limite_sharter numeric(19,4), exced_sharter numeric(19,4),
  faixa2_sharter numeric(19,4), validade date, session varchar(50) default null, acao_web varchar(1) default null,
  inout ret_sig_transportadora varchar(3) default null, inout ret_sig_origem varchar(3) default null,
  inout ret_sig_destino varchar(3) default null, inout ret_msg varchar(255) default null)
language plpgsql as $$
declare
  linha dbo.tarawbcharter;
  origens varchar[];
  destinos varchar[];
begin
  linha := row(upper(btrim(sig_transportadora)), upper(btrim(sig_origem)), upper(btrim(sig_destino)), vigencia,
               coalesce(limite_sharter, 0), tarifa_sharter, exced_sharter, faixa2_sharter, validade)::dbo.tarawbcharter;
  if tipo = 'V' then
    perform dbo.exige_direito('OPERACIONAL', 'Tarifa', 'Geral AWB', array['Excluir']);
    with removidas as (
      delete from dbo.tarawbcharter c
       where c.sig_transportadora = linha.sig_transportadora and c.vigencia = linha.vigencia
      returning c.sig_origem, c.sig_destino)
    select array_agg(x.sig_origem), array_agg(x.sig_destino) into origens, destinos from removidas x;
    perform tarifario.registra_alteracoes_tarifario('AWB', 'E', linha.sig_transportadora, 1, origens, destinos,
                                                    linha.vigencia);
    ret_msg := 'Vigência charter excluída.';
  elsif tipo = 'E' then
    delete from dbo.tarawbcharter c
     where c.sig_transportadora = linha.sig_transportadora and c.sig_origem = linha.sig_origem
       and c.sig_destino = linha.sig_destino and c.vigencia = linha.vigencia and c.limite_sharter = linha.limite_sharter;
    if not found then
      raise exception 'Tarifa charter não cadastrada.';
    end if;
    perform tarifario.registra_alteracao_tarifario('AWB', 'E', linha.sig_transportadora, 1, linha.sig_origem,
                                                   linha.sig_destino, linha.vigencia);
    ret_msg := 'Tarifa charter excluída.';
  elsif tipo in ('I', 'A') then
    linha := dbo.valida_tarawbcharter(linha);
    if tipo = 'I' then
      insert into dbo.tarawbcharter select linha.* on conflict do nothing;
      if not found then
        raise exception 'O trecho %-% já tem tarifa charter a partir de % kg na vigência %.', linha.sig_origem,
          linha.sig_destino, trim_scale(linha.limite_sharter), to_char(linha.vigencia, 'DD/MM/YYYY');
      end if;
    else
      update dbo.tarawbcharter c
         set tarifa_sharter = linha.tarifa_sharter, exced_sharter = linha.exced_sharter,
             faixa2_sharter = linha.faixa2_sharter, validade = linha.validade
       where c.sig_transportadora = linha.sig_transportadora and c.sig_origem = linha.sig_origem
         and c.sig_destino = linha.sig_destino and c.vigencia = linha.vigencia and c.limite_sharter = linha.limite_sharter;
      if not found then
        raise exception 'Tarifa charter não cadastrada.';
      end if;
    end if;
    perform tarifario.registra_alteracao_tarifario('AWB', tipo, linha.sig_transportadora, 1, linha.sig_origem,
                                                   linha.sig_destino, linha.vigencia);
    ret_msg := 'Tarifa charter gravada.';
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  ret_sig_transportadora := linha.sig_transportadora;
  ret_sig_origem := linha.sig_origem;
  ret_sig_destino := linha.sig_destino;
end;
$$;

-- The work table of a charter import: the staged rows normalised, numbered by their sheet row.
create function dbo.prepara_importacao_charter() returns void
language plpgsql as $$
begin
  create temp table if not exists importa_charter (like dbo.tarawbcharter, linha integer);
  truncate importa_charter;
end $$;

-- The charter sheet staged in the session's auxtarawbciacharter (the layout of
-- dbo.view_importa_tarawbcharter): every row is checked, the first bad one refuses the whole sheet
-- naming its sheet row; then each airline, route and validity of the sheet replaces what was
-- stored for it, one log row each ("A" when it replaced rows, else "I"). Needs the place's
-- "Incluir" right. Answers how many rows were imported.
create function dbo.stored_importa_tarawbcia_charter()
returns integer
language plpgsql as $$
declare
  charter dbo.tarawbcharter;
  numero integer;
  repetida boolean;
  origens varchar[];
  destinos varchar[];
  total integer;
begin
  perform dbo.exige_direito('OPERACIONAL', 'Tarifa', 'Geral AWB', array['Incluir']);
  if to_regclass('pg_temp.auxtarawbciacharter') is null then
    raise exception 'A planilha de importação não foi lida.';
  end if;
  perform dbo.prepara_importacao_charter();
  insert into importa_charter
  select upper(btrim(a.sig_transportadora)), upper(btrim(a.sig_origem)), upper(btrim(a.sig_destino)), a.vigencia,
         coalesce(a.limite_sharter, 0), coalesce(a.tarifa_sharter, 0), coalesce(a.exced_sharter, 0),
         coalesce(a.ate_kg, 0), a.validade, row_number() over (order by a.ctid)::integer + 1
    from pg_temp.auxtarawbciacharter a;
  get diagnostics total = row_count;
  if total = 0 then
    raise exception 'A planilha não tem linhas de tarifa charter.';
  end if;
  for charter.sig_transportadora, charter.sig_origem, charter.sig_destino, charter.vigencia, charter.limite_sharter,
      charter.tarifa_sharter, charter.exced_sharter, charter.faixa2_sharter, charter.validade, numero, repetida in
    select i.sig_transportadora, i.sig_origem, i.sig_destino, i.vigencia, i.limite_sharter, i.tarifa_sharter,
           i.exced_sharter, i.faixa2_sharter, i.validade, i.linha,
           count(*) over (partition by i.sig_transportadora, i.sig_origem, i.sig_destino, i.vigencia, i.limite_sharter
                          order by i.linha) > 1
      from importa_charter i order by i.linha loop
    begin
      perform dbo.valida_tarawbcharter(charter);
    exception when others then
      raise exception 'Linha %: %', numero, sqlerrm;
    end;
    if repetida then
      raise exception 'Linha %: o trecho %-% aparece duas vezes a partir de % kg na vigência %.', numero,
        charter.sig_origem, charter.sig_destino, trim_scale(charter.limite_sharter), to_char(charter.vigencia, 'DD/MM/YYYY');
    end if;
  end loop;
  -- Each validity of the sheet replaces the stored one, one log row per airline, route and validity.
  for charter.sig_transportadora, charter.vigencia, repetida, origens, destinos in
    select v.sig_transportadora, v.vigencia, v.substituida, array_agg(v.sig_origem), array_agg(v.sig_destino)
      from (select distinct i.sig_transportadora, i.sig_origem, i.sig_destino, i.vigencia,
                   exists (select 1 from dbo.tarawbcharter c
                            where c.sig_transportadora = i.sig_transportadora and c.sig_origem = i.sig_origem
                              and c.sig_destino = i.sig_destino and c.vigencia = i.vigencia) as substituida
              from importa_charter i) v
     group by v.sig_transportadora, v.vigencia, v.substituida loop
    perform tarifario.registra_alteracoes_tarifario('AWB', case when repetida then 'A' else 'I' end,
                                                    charter.sig_transportadora, 1, origens, destinos, charter.vigencia);
  end loop;
  delete from dbo.tarawbcharter c
   using (select distinct i.sig_transportadora, i.sig_origem, i.sig_destino, i.vigencia from importa_charter i) v
   where c.sig_transportadora = v.sig_transportadora and c.sig_origem = v.sig_origem
     and c.sig_destino = v.sig_destino and c.vigencia = v.vigencia;
  insert into dbo.tarawbcharter
  select i.sig_transportadora, i.sig_origem, i.sig_destino, i.vigencia, i.limite_sharter, i.tarifa_sharter,
         i.exced_sharter, i.faixa2_sharter, i.validade
    from importa_charter i;
  truncate pg_temp.auxtarawbciacharter;
  truncate importa_charter;
  return total;
end;
$$;
