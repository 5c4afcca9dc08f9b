-- Places of a dispatch note: a city typed by name and state checked and resolved for the paying
-- client, the airport codes that serve one end of a route, and the address a client gives to a
-- delivery place.

-- The city of code `codigo` with its locality for the paying client `cod_cnpj_cpf` (the client's
-- rule for the city when it has one, else the city's own) and the city's two airport codes as
-- registered; no row for a code not registered. A single select: the statements that take it are
-- planned with it, without a call.
create function dbo.cidade_localizada(codigo integer, cod_cnpj_cpf varchar(14))
returns table (codigo integer, descricao varchar, sig_estado varchar, localizacao varchar,
               sig_siglaaerea varchar, sig_siglaaereaaux varchar)
language sql stable as $$
  select c.codigo, c.descricao, c.sig_estado, coalesce(r.localizacao, c.localizacao), c.sig_siglaaerea,
         c.sig_siglaaereaaux
    from dbo.cidade c
    left join dbo.cidade_cliente_localizacao r on r.cod_cidade = c.codigo and r.cod_cnpj_cpf = $2
   where c.codigo = $1
$$;

-- The airport codes that serve a city whose register names `principal` and `auxiliar`: an
-- inactive or unknown code counts as none; when the main code is none the auxiliary one serves
-- in its place (`sigaerea`), and `sigaereaaux` is the auxiliary code when it is another. A single
-- select, planned with the statement that takes it.
create function dbo.siglaaerea_cidade(principal varchar, auxiliar varchar)
returns table (sigaerea varchar, sigaereaaux varchar)
language sql stable as $$
  select coalesce(x.principal, x.auxiliar),
         case when x.auxiliar is distinct from coalesce(x.principal, x.auxiliar) then x.auxiliar end
    from (select case when p.sigla is not null and not p.tp_inativo then $1 end as principal,
                 case when a.sigla is not null and not a.tp_inativo then $2 end as auxiliar
            from (values (1)) v
            left join dbo.siglaaerea p on p.sigla = upper(btrim($1))
            left join dbo.siglaaerea a on a.sigla = upper(btrim($2))) x
$$;

-- The city check with the paying client. Tipo "IA": the city of that name in that state (letter
-- case, surrounding blanks and accents ignored, as dbo.getcidade finds it); tipo "C": the city of
-- the code; tipo "FK": the postal-register check of the four-argument form. Retorna "SIM" with
-- the registered name, state, code and locality, or "NÃO" with every other answer null. The
-- locality is the paying client's rule for the city when it has one ("C" capital, "I" interior),
-- else the city's own. Tipo "R": whether the city of that name in that state is served by
-- redispatch, retorna "S" or "N" (the client's rule for the city when it has one, else the
-- city's own mark; "N" for a city not registered), every other answer null.
create function dbo.stored_fk_cidade(tipo varchar(2), descricao varchar(50), estado varchar(2), codigo integer,
                                     cod_cnpj_cpf varchar(14),
                                     out retorna varchar(3), out retdescricao varchar(50),
                                     out retestado varchar(2), out retcodigo integer,
                                     out retlocalizacao varchar(1))
language plpgsql stable as $$
declare
  tipo_busca varchar := upper(btrim(coalesce(stored_fk_cidade.tipo, '')));
  cidade_codigo integer;
  achada record;
begin
  retorna := 'NÃO';
  if tipo_busca = 'FK' then
    select f.retorna into retorna
      from dbo.stored_fk_cidade(stored_fk_cidade.tipo, stored_fk_cidade.descricao, stored_fk_cidade.estado,
                                stored_fk_cidade.codigo) f;
    return;
  end if;
  if tipo_busca = 'R' then
    select coalesce(r.redespacho, c.redespacho, 'N') into retorna
      from dbo.cidade c
      left join dbo.cidade_cliente_redespacho r
             on r.cod_cidade = c.codigo and r.cod_cnpj_cpf = btrim(stored_fk_cidade.cod_cnpj_cpf)
     where c.codigo = dbo.getcidade(stored_fk_cidade.descricao, stored_fk_cidade.estado);
    retorna := coalesce(retorna, 'N');
    return;
  end if;
  cidade_codigo := case when tipo_busca = 'IA'
                        then dbo.getcidade(stored_fk_cidade.descricao, stored_fk_cidade.estado)
                        else stored_fk_cidade.codigo end;
  select l.codigo, l.descricao, l.sig_estado, l.localizacao
    into achada
    from dbo.cidade_localizada(cidade_codigo, btrim(stored_fk_cidade.cod_cnpj_cpf)) l;
  if not found then
    return;
  end if;
  retorna := 'SIM';
  retdescricao := achada.descricao;
  retestado := achada.sig_estado;
  retcodigo := achada.codigo;
  retlocalizacao := achada.localizacao;
end;
$$;

-- Whether an airport code can serve a shipment: it exists and is not inactive.
create function dbo.siglaaerea_ativa(sigla varchar(3))
returns boolean
language plpgsql stable as $$
begin
  return exists (select 1 from dbo.siglaaerea s
                  where s.sigla = upper(btrim(siglaaerea_ativa.sigla)) and not s.tp_inativo);
end;
$$;

-- The airport codes of one end of a route (`aplica_origem_destino`: true the destination, false
-- the origin): the code that serves that end's city and its auxiliary code, an inactive code
-- counting as none; when the main code is inactive the auxiliary one serves in its place. Both
-- null when the city is not known. The paying client is part of the call for the client rules
-- of the air network; a client without such a rule is served as every other.
-- Planned without sequential scans: the airports are few enough that the planner would read the
-- whole table (and hash it) for the city's two codes, several times slower than their key.
create function dbo.stored_define_siglaaerea(cod_cidade_origem integer, cod_cidade_destino integer,
                                             cod_cnpj_cpf varchar(14), aplica_origem_destino boolean,
                                             inout sigaerea varchar(3) default null,
                                             inout sigaereaaux varchar(3) default null)
language plpgsql stable
set enable_seqscan = off as $$
declare
  cidade integer := case when coalesce(stored_define_siglaaerea.aplica_origem_destino, false)
                         then stored_define_siglaaerea.cod_cidade_destino
                         else stored_define_siglaaerea.cod_cidade_origem end;
begin
  sigaerea := null;
  sigaereaaux := null;
  select s.sigaerea, s.sigaereaaux
    into sigaerea, sigaereaaux
    from dbo.cidade c
   cross join lateral dbo.siglaaerea_cidade(c.sig_siglaaerea, c.sig_siglaaereaaux) s
   where c.codigo = cidade;
end;
$$;

-- The address of a client as a delivery place takes it: the delivery address of its register
-- when it has one, else its own; retorna "NÃO" (every other answer null) for an unknown client.
create function dbo.stored_fk_cliente_local_entrega(cnpj varchar(14),
                                                    out retorna varchar(3), out retnome varchar(100),
                                                    out retendlog varchar(10), out retendereco varchar(40),
                                                    out retendnr varchar(6), out retendcompl varchar(20),
                                                    out retbairro varchar(20), out retcidade varchar(50),
                                                    out retestado varchar(2), out retcep varchar(8),
                                                    out rettelefone1 varchar(20), out rettelefone2 varchar(20),
                                                    out rettelefone3 varchar(20))
language plpgsql stable as $$
declare
  c record;
  entrega boolean;
begin
  retorna := 'NÃO';
  select * into c from dbo.cliente x where x.codigo_cnpj_cpf = btrim(stored_fk_cliente_local_entrega.cnpj);
  if not found then
    return;
  end if;
  entrega := nullif(btrim(coalesce(c.endereco_ent, '')), '') is not null;
  retorna := 'SIM';
  retnome := c.nome;
  retendlog := case when entrega then c.endereco_log_ent else c.endereco_log end;
  retendereco := case when entrega then c.endereco_ent else c.endereco end;
  retendnr := case when entrega then c.endereco_nr_ent else c.endereco_nr end;
  retendcompl := case when entrega then c.endereco_compl_ent else c.endereco_compl end;
  retbairro := case when entrega then c.bairro_ent else c.bairro end;
  retcep := case when entrega then c.cep_ent else c.cep end;
  select d.descricao, d.sig_estado into retcidade, retestado
    from dbo.cidade d
   where d.codigo = case when entrega then c.cod_cidade_ent else c.cod_cidade end;
  rettelefone1 := c.fone1;
  rettelefone2 := c.fone2;
  rettelefone3 := c.fone3;
end;
$$;

-- The paying clients (by CNPJ root, the first eight digits) whose SUFRAMA charge follows the
-- states of sender and recipient instead of the city of Manaus.
create function dbo.raiz_suframa_por_estado(cnpj varchar(14))
returns boolean
language sql immutable as $$
  select left(btrim(coalesce($1, '')), 8) in ('11222333')
$$;

-- dbo.getcidade for name `nome` and state `uf` as the last place refresh of the session
-- (dbo.stored_lugares_nd) found it for end `lado` ("o" the origin, "d" the destination): the code
-- it kept when it looked up that same name and state, else dbo.getcidade asked now. The offered
-- services sent in the refresh's request take the ends' codes so, instead of looking them up again.
create function dbo.getcidade_lembrada(lado varchar(1), nome varchar, uf varchar)
returns integer
language plpgsql stable as $$
declare
  lembrada text := current_setting('korv.lugares_cidade_' || lado, true);
begin
  if position(chr(31) in coalesce(lembrada, '')) > 0
     and split_part(lembrada, chr(31), 1) = coalesce(nome, '') and split_part(lembrada, chr(31), 2) = coalesce(uf, '') then
    return nullif(split_part(lembrada, chr(31), 3), '')::integer;
  end if;
  return dbo.getcidade(nome, uf);
end;
$$;

-- A city as one end of the place refresh checks it (dbo.cidade_lugar_nd).
create type dbo.cidade_lugar as (codigo integer, descricao varchar, sig_estado varchar, localizacao varchar,
                                 sigaerea varchar, sigaereaaux varchar);

-- The city of code `codigo` as an end of the place refresh takes it, its row read once: what
-- dbo.stored_fk_cidade answers for it with the paying client (every column null for a code not
-- registered) and the airport codes dbo.stored_define_siglaaerea gives for it.
-- Planned without sequential scans, as dbo.stored_define_siglaaerea is.
create function dbo.cidade_lugar_nd(codigo integer, cod_cnpj_cpf varchar(14))
returns dbo.cidade_lugar
language plpgsql stable
set enable_seqscan = off as $$
declare
  r dbo.cidade_lugar;
begin
  select l.codigo, l.descricao, l.sig_estado, l.localizacao, s.sigaerea, s.sigaereaaux
    into r.codigo, r.descricao, r.sig_estado, r.localizacao, r.sigaerea, r.sigaereaaux
    from dbo.cidade_localizada(cidade_lugar_nd.codigo, btrim(cidade_lugar_nd.cod_cnpj_cpf)) l
   cross join lateral dbo.siglaaerea_cidade(l.sig_siglaaerea, l.sig_siglaaereaaux) s;
  return r;
end;
$$;

-- A row of dbo.stored_lugares_nd: one exit of the place refresh.
create type dbo.lugar_nd as (lado varchar(1), cidade varchar, estado varchar, retorna varchar(3), retdescricao varchar(50),
               retestado varchar(2), retcodigo integer, retlocalizacao varchar(1), rota_cidade_origem varchar,
               rota_cidade_destino varchar, redespacho varchar(1), localizacao varchar(1),
               sigla_cidade_origem varchar, sigla_cidade_destino varchar, sigaerea varchar(3),
               sigaereaaux varchar(3), raiz_suframa boolean, cod_cidade integer, cod_cidade_nome integer,
               rota_cod_origem integer, rota_cod_destino integer);

-- The place refresh of a dispatch note in one call, for a note whose ends are the sender's and
-- the recipient's own cities (no separate pick-up or delivery place): the sender-city exit, then
-- the recipient-city exit, as the note runs them. One row per exit, in the order they run: "O"
-- the origin, then "D" the destination, and a second "D" when the recipient's city was not
-- registered for its state and the emptied city is refreshed again. An origin not registered
-- for its state ends the refresh with its row.
-- Each row gives: the city text the exit checked with its state (`cidade`, `estado`) and the
-- register's answer for the paying client (`retorna` "SIM" or "NÃO", null when the text is empty
-- and nothing is checked; name, code and locality as dbo.stored_fk_cidade gives them); the city
-- names of the route the exit leaves, the registered name replacing the text typed
-- (`rota_cidade_origem`, `rota_cidade_destino`), with its redispatch (null when nothing was
-- checked) and the locality of the exit's end; the city names the airport-code look-up takes
-- (`sigla_cidade_origem`, `sigla_cidade_destino`: the destination as typed) with the codes it
-- gives; for a checked destination whether the payer without the directed-FOB substitution
-- (`cnpj_suframa`) has its SUFRAMA charge by state; and the code of the city the end finally
-- names, the first code registered with exactly that name and state, and the code dbo.getcidade
-- gives for that name and state (`cod_cidade_nome`), which the later steps of a calculation take
-- instead of asking it again, as they take the locality and the redispatch for the route's codes
-- the exit asked them for (`rota_cod_origem`, `rota_cod_destino`).
-- The locality of each end as the refresh leaves it (the origin's row, the last destination row;
-- empty when the refresh gave none) stays in the session's settings korv.lugares_localizacao_o
-- and korv.lugares_localizacao_d, for a statement sent in the same request as this call (the
-- run's offered services) to take; so does the code dbo.getcidade gives for each end's name and
-- state as typed, with that name and state (korv.lugares_cidade_o and _d, read by
-- dbo.getcidade_lembrada).
-- Planned once per session (plan_cache_mode): it runs in every Calcular, and by default the
-- server would plan its statements anew in each of a session's first five calls.
create function dbo.stored_lugares_nd(rem_cidade varchar, rem_estado varchar, dest_cidade varchar,
                                      dest_estado varchar, cod_cidade_coleta integer, cod_cidade_entrega integer,
                                      cod_cnpj_cpf varchar(14), cnpj_suframa varchar(14),
                                      status_carga varchar(1), grp_orig integer, nd_orig integer)
returns setof dbo.lugar_nd
language plpgsql stable
set plan_cache_mode = force_generic_plan as $$
declare
  r dbo.lugar_nd;
  cnpj varchar(14) := stored_lugares_nd.cod_cnpj_cpf;
  origem varchar := stored_lugares_nd.rem_cidade;
  destino varchar := stored_lugares_nd.dest_cidade;
  -- The codes of the city names as they stand (dbo.getcidade), and of the route's ends.
  cidade_origem integer;
  cidade_destino integer;
  cidade_digitada integer;
  codigo_origem integer;
  codigo_destino integer;
  -- The origin exit's redispatch and the destination code it was asked for.
  redespacho_origem varchar(1);
  destino_redespacho_origem integer;
  -- The ends' localities and codes left for the statement that follows (assignments: no statement
  -- of their own), each written once on every path.
  lembrada text;
  -- The answers of the city check and of the airports of an end, taken by assignment: a call in an
  -- expression starts no statement of its own.
  checada dbo.cidade_lugar;
  aeroportos record;
begin
  -- The sender-city exit.
  r.lado := 'O';
  r.cidade := origem;
  r.estado := stored_lugares_nd.rem_estado;
  cidade_destino := dbo.getcidade(destino, stored_lugares_nd.dest_estado);
  lembrada := set_config('korv.lugares_cidade_d', concat_ws(chr(31), coalesce(destino, ''),
                                                            coalesce(stored_lugares_nd.dest_estado, ''),
                                                            coalesce(cidade_destino::text, '')), false);
  codigo_destino := coalesce(stored_lugares_nd.cod_cidade_entrega, cidade_destino);
  if coalesce(btrim(origem), '') = '' then
    origem := null;
    lembrada := set_config('korv.lugares_cidade_o', '', false);
  else
    -- The city check of the typed name (as dbo.stored_fk_cidade "IA"), with the city's airports.
    checada := dbo.cidade_lugar_nd(dbo.getcidade(btrim(origem), btrim(stored_lugares_nd.rem_estado)), cnpj);
    r.retorna := case when checada.codigo is null then 'NÃO' else 'SIM' end;
    r.retdescricao := checada.descricao;
    r.retestado := checada.sig_estado;
    r.retcodigo := checada.codigo;
    r.retlocalizacao := checada.localizacao;
    -- The check looked the typed name up with dbo.getcidade: its code, none when it found none.
    lembrada := set_config('korv.lugares_cidade_o', concat_ws(chr(31), origem,
                                                              coalesce(stored_lugares_nd.rem_estado, ''),
                                                              coalesce(r.retcodigo::text, '')), false);
    if r.retorna = 'NÃO' then
      r.rota_cidade_origem := null;
      r.rota_cidade_destino := destino;
      r.cod_cidade := null;
      lembrada := set_config('korv.lugares_localizacao_o', '', false) ||
                  set_config('korv.lugares_localizacao_d', '', false);
      return next r;
      return;
    end if;
    origem := r.retdescricao;
  end if;
  -- The registered name as it was typed is the city the check found.
  cidade_origem := case when r.retorna = 'SIM' and r.retdescricao = btrim(r.cidade) then r.retcodigo
                        else dbo.getcidade(origem, stored_lugares_nd.rem_estado) end;
  codigo_origem := coalesce(stored_lugares_nd.cod_cidade_coleta, cidade_origem);
  if r.retorna is not null then
    r.redespacho := dbo.getredespachondorig(codigo_destino, cnpj, codigo_origem, stored_lugares_nd.status_carga,
                                            stored_lugares_nd.grp_orig, stored_lugares_nd.nd_orig);
    redespacho_origem := r.redespacho;
    destino_redespacho_origem := codigo_destino;
  end if;
  r.rota_cidade_origem := origem;
  r.rota_cidade_destino := destino;
  r.sigla_cidade_origem := origem;
  r.sigla_cidade_destino := destino;
  -- The airports of the city checked, else of the city the registered name gives.
  if r.retorna = 'SIM' and cidade_origem = r.retcodigo then
    r.sigaerea := checada.sigaerea;
    r.sigaereaaux := checada.sigaereaaux;
  else
    aeroportos := dbo.stored_define_siglaaerea(cidade_origem, cidade_destino, cnpj, false);
    r.sigaerea := aeroportos.sigaerea;
    r.sigaereaaux := aeroportos.sigaereaaux;
  end if;
  -- The city check answered the client's rule or the city's own locality for the city it found.
  r.localizacao := dbo.stored_define_localizacao(codigo_origem, codigo_destino, cnpj, false, null,
                                                 case when r.retorna = 'SIM' and r.retcodigo = codigo_origem
                                                      then r.retlocalizacao end);
  lembrada := set_config('korv.lugares_localizacao_o', coalesce(r.localizacao, ''), false);
  select c.codigo into r.cod_cidade
    from dbo.cidade c
   where c.descricao = origem and c.sig_estado = stored_lugares_nd.rem_estado
   order by c.codigo
   limit 1;
  r.cod_cidade_nome := cidade_origem;
  r.rota_cod_origem := codigo_origem;
  r.rota_cod_destino := codigo_destino;
  return next r;

  -- The recipient-city exit, again for a city it emptied.
  loop
    r.lado := 'D';
    r.cidade := destino;
    r.estado := stored_lugares_nd.dest_estado;
    cidade_digitada := cidade_destino;
    r.retorna := null;
    r.retdescricao := null;
    r.retestado := null;
    r.retcodigo := null;
    r.retlocalizacao := null;
    r.redespacho := null;
    r.raiz_suframa := null;
    if coalesce(btrim(r.cidade), '') = '' then
      destino := null;
      cidade_destino := null;
    else
      -- The typed name's code is known already (cidade_digitada): the check goes by it.
      checada := dbo.cidade_lugar_nd(cidade_digitada, cnpj);
      r.retorna := case when checada.codigo is null then 'NÃO' else 'SIM' end;
      r.retdescricao := checada.descricao;
      r.retestado := checada.sig_estado;
      r.retcodigo := checada.codigo;
      r.retlocalizacao := checada.localizacao;
      destino := case when r.retorna = 'NÃO' then null else r.retdescricao end;
      cidade_destino := case when r.retorna = 'SIM' and r.retdescricao = btrim(r.cidade) then cidade_digitada
                             else dbo.getcidade(destino, stored_lugares_nd.dest_estado) end;
    end if;
    codigo_destino := coalesce(stored_lugares_nd.cod_cidade_entrega, cidade_destino);
    if r.retorna is not null then
      -- The same route as the origin's exit asked has the same answer.
      r.redespacho := case when destino_redespacho_origem is not distinct from codigo_destino
                                and redespacho_origem is not null
                           then redespacho_origem
                           else dbo.getredespachondorig(codigo_destino, cnpj, codigo_origem,
                                                        stored_lugares_nd.status_carga, stored_lugares_nd.grp_orig,
                                                        stored_lugares_nd.nd_orig) end;
      r.raiz_suframa := dbo.raiz_suframa_por_estado(stored_lugares_nd.cnpj_suframa);
    end if;
    r.rota_cidade_origem := origem;
    r.rota_cidade_destino := destino;
    r.sigla_cidade_origem := origem;
    r.sigla_cidade_destino := r.cidade;
    -- The airports of the typed name's city: the check read them, when it ran.
    if r.retorna is not null then
      r.sigaerea := checada.sigaerea;
      r.sigaereaaux := checada.sigaereaaux;
    else
      aeroportos := dbo.stored_define_siglaaerea(cidade_origem, cidade_digitada, cnpj, true);
      r.sigaerea := aeroportos.sigaerea;
      r.sigaereaaux := aeroportos.sigaereaaux;
    end if;
    r.localizacao := dbo.stored_define_localizacao(codigo_origem, codigo_destino, cnpj, true, null,
                                                   case when r.retorna = 'SIM' and r.retcodigo = codigo_destino
                                                        then r.retlocalizacao end);
    lembrada := set_config('korv.lugares_localizacao_d', coalesce(r.localizacao, ''), false);
    select c.codigo into r.cod_cidade
      from dbo.cidade c
     where c.descricao = destino and c.sig_estado = stored_lugares_nd.dest_estado
     order by c.codigo
     limit 1;
    r.cod_cidade_nome := cidade_destino;
    r.rota_cod_origem := codigo_origem;
    r.rota_cod_destino := codigo_destino;
    return next r;
    exit when destino is not null or coalesce(btrim(r.cidade), '') = '';
  end loop;
end;
$$;
