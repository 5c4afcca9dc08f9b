-- Routes: the record procedure, the CEP ranges and the states a route passes through.

-- A route: numbered here when new, upper-case texts, a description and a company group
-- required, a driver that exists.
create function dbo.valida_rotas(tipo varchar, linha dbo.rotas)
returns dbo.rotas
language plpgsql as $$
begin
  if tipo = 'E' then
    return linha;
  end if;
  if tipo = 'I' then
    linha.codigo := dbo.proximo_id('dbo.rotas', 'codigo', linha.codigo);
  end if;
  linha.descricao := upper(btrim(linha.descricao));
  linha.regiao := nullif(upper(btrim(linha.regiao)), '');
  linha.cpf := nullif(regexp_replace(coalesce(linha.cpf, ''), '[^0-9]', '', 'g'), '');
  linha.rota_interior := coalesce(linha.rota_interior, false);
  if coalesce(linha.descricao, '') = '' then
    raise exception 'Informe a Descrição da rota.';
  end if;
  if linha.cod_grupoempresa is null then
    raise exception 'Informe o Grupo da rota.';
  end if;
  if linha.cpf is not null and not exists (select 1 from dbo.motorista m where m.cpf = linha.cpf) then
    raise exception 'Motorista de CPF % não cadastrado.', linha.cpf;
  end if;
  return linha;
end;
$$;

do $$ begin perform dbo.cria_stored_iae('dbo.rotas', 'retorna', 'Rota'); end $$;

-- A CEP of a range as its eight digits: a five-digit CEP starts ("000") or ends ("999") its
-- block; anything else is refused naming the field.
create function dbo.cep_faixa_rota(cep varchar, fim boolean, rotulo varchar)
returns varchar
language plpgsql immutable as $$
declare
  digitos constant varchar := regexp_replace(coalesce(cep, ''), '[^0-9]', '', 'g');
begin
  if length(digitos) = 5 then
    return digitos || case when fim then '999' else '000' end;
  end if;
  if length(digitos) = 8 then
    return digitos;
  end if;
  raise exception '% inválido: "%". Informe cinco ou oito dígitos.', rotulo, coalesce(cep, '');
end;
$$;

-- Adds ('I') or removes ('E') a CEP range of a saved route. A new range takes the next sequence
-- of the route (the `seq` given is not used); a range whose start is after its end is refused.
-- `reservado` is accepted and not used.
create function dbo.stored_iae_rotas_cep(tipo varchar, cod_rota integer, seq integer, cep_ini varchar, cep_fim varchar,
                                        reservado varchar default null)
returns integer
language plpgsql as $$
declare
  inicio varchar;
  fim varchar;
  proxima integer;
begin
  if upper(tipo) = 'E' then
    delete from dbo.rota_cep c where c.cod_rota = stored_iae_rotas_cep.cod_rota and c.seq = stored_iae_rotas_cep.seq;
    return stored_iae_rotas_cep.seq;
  end if;
  if upper(tipo) <> 'I' then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if cod_rota is null or not exists (select 1 from dbo.rotas r where r.codigo = stored_iae_rotas_cep.cod_rota) then
    raise exception 'Grave a rota antes de informar as faixas de CEP.';
  end if;
  inicio := dbo.cep_faixa_rota(cep_ini, false, 'CEP Inicial');
  fim := dbo.cep_faixa_rota(cep_fim, true, 'CEP Final');
  if inicio > fim then
    raise exception 'O CEP Inicial (%) é maior que o CEP Final (%).', inicio, fim;
  end if;
  perform 1 from dbo.rotas r where r.codigo = stored_iae_rotas_cep.cod_rota for update;
  select coalesce(max(c.seq), 0) + 1 into proxima from dbo.rota_cep c where c.cod_rota = stored_iae_rotas_cep.cod_rota;
  insert into dbo.rota_cep (cep_ini, cep_fim, rota, cod_rota, seq)
  values (inicio, fim, stored_iae_rotas_cep.cod_rota::varchar, stored_iae_rotas_cep.cod_rota, proxima);
  return proxima;
end;
$$;

-- The states a route passes through, in the order they were added.
create function dbo.getrotapercursouf(id_rota integer)
returns table (cd_uf varchar)
language sql stable as $$
  select p.cd_uf from dbo.rota_percurso_uf p where p.id_rota = getrotapercursouf.id_rota order by p.seq
$$;

-- Adds ('I') or removes ('E') a state of a saved route's path. A refusal (an unknown state, one
-- already on the path or not on it, a route not saved) comes back in `ret_msg`, empty when done.
create function dbo.stored_iae_rota_percurso_uf(tipo varchar, id_rota integer, cd_uf varchar, out ret_msg varchar)
language plpgsql as $$
declare
  uf constant varchar := upper(btrim(coalesce(stored_iae_rota_percurso_uf.cd_uf, '')));
begin
  ret_msg := '';
  if id_rota is null or not exists (select 1 from dbo.rotas r where r.codigo = stored_iae_rota_percurso_uf.id_rota) then
    ret_msg := 'Grave a rota antes de informar as UFs do percurso.';
  elsif upper(tipo) = 'E' then
    delete from dbo.rota_percurso_uf p where p.id_rota = stored_iae_rota_percurso_uf.id_rota and p.cd_uf = uf;
    if not found then
      ret_msg := format('A UF %s não está no percurso da rota.', uf);
    end if;
  elsif upper(tipo) = 'I' then
    if not exists (select 1 from dbo.estado e where e.sigla = uf) then
      ret_msg := format('UF %s não cadastrada.', uf);
    elsif exists (select 1 from dbo.rota_percurso_uf p where p.id_rota = stored_iae_rota_percurso_uf.id_rota and p.cd_uf = uf) then
      ret_msg := format('A UF %s já está no percurso da rota.', uf);
    else
      perform 1 from dbo.rotas r where r.codigo = stored_iae_rota_percurso_uf.id_rota for update;
      insert into dbo.rota_percurso_uf (id_rota, seq, cd_uf)
      select stored_iae_rota_percurso_uf.id_rota, coalesce(max(p.seq), 0) + 1, uf
        from dbo.rota_percurso_uf p where p.id_rota = stored_iae_rota_percurso_uf.id_rota;
    end if;
  else
    ret_msg := format('Tipo de operação inválido: %s.', tipo);
  end if;
end;
$$;

-- The routes of a CEP (its digits), by the range index.
create function dbo.getrotascep(cep varchar)
returns table (codigo integer, cep_ini varchar, cep_fim varchar, descricao varchar)
language sql stable as $$
  select r.codigo, c.cep_ini, c.cep_fim, r.descricao
    from dbo.rota_cep c
    join dbo.rotas r on r.codigo = c.cod_rota
   where int8range(c.cep_ini::bigint, c.cep_fim::bigint, '[]')
         @> nullif(regexp_replace(coalesce(cep, ''), '[^0-9]', '', 'g'), '')::bigint
   order by c.cep_fim::bigint - c.cep_ini::bigint, r.codigo
$$;
