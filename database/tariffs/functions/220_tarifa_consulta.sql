-- The validity types, the validity in force that the freight calculation prices with, and the
-- tariff-model lookups of the air and road tariffs.

-- Validity types: "I" gives the id, "A" renames, "E" deletes. `retmsg` says what was done.
create function dbo.stored_iae_tarifa_vigencia_tipo(tipo varchar(1), id_tarifavigenciatipo integer,
                                                    ds_tarifavigenciatipo varchar(255),
                                                    inout ret_id_tarifavigenciatipo integer default null,
                                                    inout retmsg varchar(255) default null)
language plpgsql as $$
declare
  descricao varchar(255) := btrim(stored_iae_tarifa_vigencia_tipo.ds_tarifavigenciatipo);
begin
  if tipo <> 'E' and coalesce(descricao, '') = '' then
    raise exception 'Informe a descrição do tipo de vigência.';
  end if;
  if tipo = 'I' then
    insert into tarifario.tarifa_vigencia_tipo (ds_tarifavigenciatipo) values (descricao)
    returning tarifa_vigencia_tipo.id_tarifavigenciatipo into ret_id_tarifavigenciatipo;
    retmsg := 'Tipo de vigência incluído.';
    return;
  end if;
  if tipo = 'A' then
    update tarifario.tarifa_vigencia_tipo t set ds_tarifavigenciatipo = descricao
     where t.id_tarifavigenciatipo = stored_iae_tarifa_vigencia_tipo.id_tarifavigenciatipo;
    retmsg := 'Tipo de vigência alterado.';
  elsif tipo = 'E' then
    delete from tarifario.tarifa_vigencia_tipo t
     where t.id_tarifavigenciatipo = stored_iae_tarifa_vigencia_tipo.id_tarifavigenciatipo;
    retmsg := 'Tipo de vigência excluído.';
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if not found then
    raise exception 'Tipo de Vigência não cadastrado(a).';
  end if;
  ret_id_tarifavigenciatipo := stored_iae_tarifa_vigencia_tipo.id_tarifavigenciatipo;
end;
$$;

-- The validity in force on `data` of the route of a client tariff ("A" air, "R" road,
-- "E" express, "C" fractional, with the delivery's localization, capital when not given): the
-- latest validity date on or before `data` that is not deactivated, of a model that is not
-- deactivated. Null when there is none. One static statement per kind, so that each keeps its
-- plan for the session.
create function dbo.getvigencia(tipo varchar(1), sig_grupocliente varchar(3), seq_modelo integer,
                                sig_origem varchar(3), sig_destino varchar(3), data date,
                                localizacao varchar(1) default null)
returns date
language plpgsql stable as $$
declare
  grupo varchar := upper(getvigencia.sig_grupocliente);
  modelo integer := getvigencia.seq_modelo;
  origem varchar := upper(getvigencia.sig_origem);
  destino varchar := upper(getvigencia.sig_destino);
  local varchar := upper(coalesce(nullif(btrim(getvigencia.localizacao), ''), 'C'));
  resposta date;
begin
  case upper(tipo)
    when 'A' then
      select v.vigencia into resposta from tarifario.taraereavigencia v
       where v.sig_grupocliente = grupo and v.seq_modelo = modelo and v.sig_origem = origem
         and v.sig_destino = destino and v.vigencia <= data and not v.desativar
         and exists (select 1 from dbo.taraereamod m where m.sig_grupocliente = grupo and m.sequencia = modelo
                                                       and m.desativar = 'N')
       order by v.vigencia desc limit 1;
    when 'R' then
      select v.vigencia into resposta from tarifario.tarrodvigencia v
       where v.sig_grupocliente = grupo and v.seq_modelo = modelo and v.sig_origem = origem
         and v.sig_destino = destino and v.vigencia <= data and not v.desativar
         and exists (select 1 from dbo.tarrodmod m where m.sig_grupocliente = grupo and m.sequencia = modelo
                                                     and m.desativar = 'N')
       order by v.vigencia desc limit 1;
    when 'E' then
      select v.vigencia into resposta from tarifario.tarexpressavigencia v
       where v.sig_grupocliente = grupo and v.seq_modelo = modelo and v.sig_origem = origem
         and v.sig_destino = destino and v.vigencia <= data and not v.desativar
         and exists (select 1 from dbo.tarexpressamod m where m.sig_grupocliente = grupo and m.sequencia = modelo
                                                          and m.desativar = 'N')
       order by v.vigencia desc limit 1;
    when 'C' then
      select v.vigencia into resposta from tarifario.tarcorreiovigencia v
       where v.sig_grupocliente = grupo and v.seq_modelo = modelo and v.sig_origem = origem
         and v.sig_destino = destino and v.localizacao = local and v.vigencia <= data and not v.desativar
         and exists (select 1 from dbo.tarcorreiomod m where m.sig_grupocliente = grupo and m.sequencia = modelo
                                                         and m.desativar = 'N')
       order by v.vigencia desc limit 1;
    else
      resposta := null;
  end case;
  return resposta;
end;
$$;

-- The models of a mode for the tariff-model lookups: of the group or the alternative group (any
-- group when neither is given), of one number, with an origin, with a destination (from that
-- origin when both are given), whose description matches a LIKE pattern; criteria left null do
-- not filter.
create function tarifario.pesquisa_modelo(prefixo text, grupo varchar, alternativa varchar, numero integer,
                                          origem varchar, destino varchar, descricao varchar)
returns table (sequencia integer, descricao_modelo varchar(80), padrao_cubagem varchar(3),
               sig_grupocliente varchar(3))
language plpgsql stable as $$
declare
  g varchar := nullif(upper(btrim(grupo)), '');
  a varchar := nullif(upper(btrim(alternativa)), '');
begin
  return query execute format(
    'select m.sequencia, m.descricao_modelo, m.padrao_cubagem, m.sig_grupocliente from dbo.%I m '
    'where ($1 is null and $2 is null or m.sig_grupocliente in ($1, $2)) '
    'and ($3 is null or m.sequencia = $3) '
    'and ($4 is null or exists (select 1 from tarifario.%I o where o.sig_grupocliente = m.sig_grupocliente '
    '     and o.seq_modelo = m.sequencia and o.sig_origem = $4)) '
    'and ($5 is null or exists (select 1 from tarifario.%I d where d.sig_grupocliente = m.sig_grupocliente '
    '     and d.seq_modelo = m.sequencia and d.sig_destino = $5 and ($4 is null or d.sig_origem = $4))) '
    'and ($6 is null or m.descricao_modelo ilike $6) '
    'order by m.sig_grupocliente, m.sequencia',
    prefixo || 'mod', prefixo || 'origem', prefixo || 'destino')
    using g, a, numero, nullif(upper(btrim(origem)), ''),
          nullif(upper(btrim(destino)), ''), nullif(btrim(descricao), '');
end;
$$;

create function dbo.stored_pesquisa_taraerea_mod(p_grupo varchar(3), p_alternativa varchar(3), p_seq integer,
                                          p_origem varchar(3), p_destino varchar(3), p_descricao varchar(81))
returns table (sequencia integer, descricao_modelo varchar(80), padrao_cubagem varchar(3),
               sig_grupocliente varchar(3))
language sql stable as $$
  select * from tarifario.pesquisa_modelo('taraerea', p_grupo, p_alternativa, p_seq, p_origem, p_destino, p_descricao)
$$;

create function dbo.stored_pesquisa_tarrod_mod(p_grupo varchar(3), p_alternativa varchar(3), p_seq integer,
                                          p_origem varchar(3), p_destino varchar(3), p_descricao varchar(81))
returns table (sequencia integer, descricao_modelo varchar(80), padrao_cubagem varchar(3),
               sig_grupocliente varchar(3))
language sql stable as $$
  select * from tarifario.pesquisa_modelo('tarrod', p_grupo, p_alternativa, p_seq, p_origem, p_destino, p_descricao)
$$;
