-- The record procedures of a service's options (contents, filters, surcharge set, locations,
-- cubage bands, services of another client, state, city and leg rows), their imports and the
-- bulk delete of legs. "X" deletes every row of one service and nothing for a null service.

-- A yes/no cell of an import sheet: S/SIM/1/TRUE/T/VERDADEIRO is true, blank/N/NAO/0/FALSE/F/FALSO
-- false; anything else null (the import refuses it).
create function dbo.marca_planilha(texto text)
returns boolean
language sql immutable as $$
  select case when upper(btrim(coalesce(texto, ''))) in ('S', 'SIM', '1', 'TRUE', 'T', 'VERDADEIRO') then true
              when upper(btrim(coalesce(texto, ''))) in ('', 'N', 'NAO', 'NÃO', '0', 'FALSE', 'F', 'FALSO') then false
         end
$$;

-- The text of one refused sheet row: "Linha N da planilha: motivo".
create function dbo.erro_linha_planilha(linha integer, motivo text)
returns text
language sql immutable as $$
  select format('Linha %s da planilha: %s', linha, motivo)
$$;

create function dbo.exige_servico(id_servico integer)
returns void
language plpgsql stable as $$
begin
  if id_servico is null then
    raise exception 'Informe o serviço.';
  end if;
  if not exists (select 1 from dbo.servico s where s.id_servico = exige_servico.id_servico) then
    raise exception 'Serviço % não cadastrado.', id_servico;
  end if;
end;
$$;

-- ---- Contents ---------------------------------------------------------------------------------

-- STORED_IAE_SERVICO_CONTEUDO: adds ("I") or removes ("E") a content the service is offered for;
-- "X" removes all the service's contents. A content already kept is refused.
create function dbo.stored_iae_servico_conteudo(tipo varchar(1), id_servico integer, id_conteudo integer,
                                                inout ret_id_servico integer, inout ret_id_conteudo integer)
language plpgsql as $$
begin
  ret_id_servico := stored_iae_servico_conteudo.id_servico;
  ret_id_conteudo := stored_iae_servico_conteudo.id_conteudo;
  case upper(coalesce(tipo, ''))
    when 'I' then
      perform dbo.exige_servico(stored_iae_servico_conteudo.id_servico);
      if not exists (select 1 from dbo.conteudo c where c.id_conteudo = stored_iae_servico_conteudo.id_conteudo) then
        raise exception 'Conteúdo % não cadastrado.', coalesce(stored_iae_servico_conteudo.id_conteudo::text, '');
      end if;
      insert into dbo.servico_conteudo (id_servico, id_conteudo)
      values (stored_iae_servico_conteudo.id_servico, stored_iae_servico_conteudo.id_conteudo)
      on conflict do nothing;
      if not found then
        raise exception 'Conteúdo já cadastrado para este serviço.';
      end if;
    when 'E' then
      delete from dbo.servico_conteudo c
       where c.id_servico = stored_iae_servico_conteudo.id_servico
         and c.id_conteudo = stored_iae_servico_conteudo.id_conteudo;
    when 'X' then
      delete from dbo.servico_conteudo c where c.id_servico = stored_iae_servico_conteudo.id_servico;
    else
      raise exception 'Tipo de operação inválido: %.', coalesce(tipo, '');
  end case;
end;
$$;

-- STORED_IAE_SERVICO_CONTEUDO_PRAZO: adds ("I") a content the service's deadlines count, or
-- removes it ("E"); adding one already kept, or removing one the service lacks, changes nothing.
create function dbo.stored_iae_servico_conteudo_prazo(tipo varchar(1), id_servico integer, id_conteudo integer,
                                                      usua_inclusao varchar(15))
returns void
language plpgsql as $$
begin
  case upper(coalesce(tipo, ''))
    when 'I' then
      perform dbo.exige_servico(stored_iae_servico_conteudo_prazo.id_servico);
      insert into dbo.servico_conteudo_prazo (id_servico, id_conteudo, usua_inclusao)
      values (stored_iae_servico_conteudo_prazo.id_servico, stored_iae_servico_conteudo_prazo.id_conteudo,
              dbo.usuario_carimbo(stored_iae_servico_conteudo_prazo.usua_inclusao))
      on conflict do nothing;
    when 'E' then
      delete from dbo.servico_conteudo_prazo c
       where c.id_servico = stored_iae_servico_conteudo_prazo.id_servico
         and c.id_conteudo = stored_iae_servico_conteudo_prazo.id_conteudo;
    when 'X' then
      delete from dbo.servico_conteudo_prazo c where c.id_servico = stored_iae_servico_conteudo_prazo.id_servico;
    else
      raise exception 'Tipo de operação inválido: %.', coalesce(tipo, '');
  end case;
end;
$$;

-- ---- Tax-id and city filters -------------------------------------------------------------------

-- STORED_IAE_SERVICO_FILTRO_CNPJ: "I" adds a sender/recipient pair (every save adds one; at least
-- one tax id), "E" deletes row `id_seq`, "X" every row of the service. Criterion "S", "N" or "U".
create function dbo.stored_iae_servico_filtro_cnpj(tipo varchar(1), id_seq integer, id_servico integer,
                                                   rem_cod_cnpj_cpf varchar(14), dest_cod_cnpj_cpf varchar(14),
                                                   criterio_inverso varchar, inout ret_id_seq integer)
language plpgsql as $$
declare
  rem varchar(14) := nullif(btrim(stored_iae_servico_filtro_cnpj.rem_cod_cnpj_cpf), '');
  dest varchar(14) := nullif(btrim(stored_iae_servico_filtro_cnpj.dest_cod_cnpj_cpf), '');
  criterio varchar(1) := upper(btrim(coalesce(stored_iae_servico_filtro_cnpj.criterio_inverso, 'N')));
begin
  case upper(coalesce(tipo, ''))
    when 'I' then
      perform dbo.exige_servico(stored_iae_servico_filtro_cnpj.id_servico);
      if rem is null and dest is null then
        raise exception 'Informe o CNPJ / CPF do remetente ou do destinatário.';
      end if;
      if criterio not in ('S', 'N', 'U') then
        raise exception 'Critério inverso inválido: %.', criterio;
      end if;
      insert into dbo.servico_filtro_cnpj (id_servico, rem_cod_cnpj_cpf, dest_cod_cnpj_cpf, criterio_inverso)
      values (stored_iae_servico_filtro_cnpj.id_servico, rem, dest, criterio)
      returning servico_filtro_cnpj.id_seq into ret_id_seq;
    when 'E' then
      delete from dbo.servico_filtro_cnpj f where f.id_seq = stored_iae_servico_filtro_cnpj.id_seq;
      ret_id_seq := stored_iae_servico_filtro_cnpj.id_seq;
    when 'X' then
      delete from dbo.servico_filtro_cnpj f where f.id_servico = stored_iae_servico_filtro_cnpj.id_servico;
    else
      raise exception 'Tipo de operação inválido: %.', coalesce(tipo, '');
  end case;
end;
$$;

-- STORED_IAE_SERVICO_FILTRO_CIDADE: "I" adds an origin/destination pair (at least one city),
-- "A" changes row `id_seq`, "E" deletes it, "X" deletes every row of the service.
create function dbo.stored_iae_servico_filtro_cidade(tipo varchar(1), id_seq integer, id_servico integer,
                                                     id_cidade_origem integer, id_cidade_destino integer,
                                                     criterio_inverso boolean, inout ret_id_seq integer)
language plpgsql as $$
declare
  origem integer := nullif(stored_iae_servico_filtro_cidade.id_cidade_origem, 0);
  destino integer := nullif(stored_iae_servico_filtro_cidade.id_cidade_destino, 0);
begin
  ret_id_seq := stored_iae_servico_filtro_cidade.id_seq;
  if upper(coalesce(tipo, '')) in ('I', 'A') then
    perform dbo.exige_servico(stored_iae_servico_filtro_cidade.id_servico);
    if origem is null and destino is null then
      raise exception 'Os campos de cidades não podem ficar em branco';
    end if;
  end if;
  case upper(coalesce(tipo, ''))
    when 'I' then
      insert into dbo.servico_filtro_cidade (id_servico, id_cidade_origem, id_cidade_destino, criterio_inverso)
      values (stored_iae_servico_filtro_cidade.id_servico, origem, destino,
              coalesce(stored_iae_servico_filtro_cidade.criterio_inverso, false))
      returning servico_filtro_cidade.id_seq into ret_id_seq;
    when 'A' then
      update dbo.servico_filtro_cidade f
         set id_cidade_origem = origem, id_cidade_destino = destino,
             criterio_inverso = coalesce(stored_iae_servico_filtro_cidade.criterio_inverso, false)
       where f.id_seq = stored_iae_servico_filtro_cidade.id_seq;
      if not found then
        raise exception 'Filtro por cidade não cadastrado.';
      end if;
    when 'E' then
      delete from dbo.servico_filtro_cidade f where f.id_seq = stored_iae_servico_filtro_cidade.id_seq;
    when 'X' then
      delete from dbo.servico_filtro_cidade f where f.id_servico = stored_iae_servico_filtro_cidade.id_servico;
    else
      raise exception 'Tipo de operação inválido: %.', coalesce(tipo, '');
  end case;
end;
$$;

-- The session tables where the imports of a service's options check their sheets (one
-- session's own: two clerks importing at once never mix their rows).
create function dbo.prepara_importacao_servico_opcoes() returns void
language plpgsql as $$
begin
  create temp table if not exists servico_filtro_cnpj_importacao (
    linha integer, id_servico integer, rem varchar(255), dest varchar(255), criterio varchar(255), servico_existe boolean);
  truncate servico_filtro_cnpj_importacao;
  create temp table if not exists servico_filtro_cidade_importacao (
    linha integer, id_servico integer, origem integer, destino integer, criterio_texto text, criterio boolean,
    servico_existe boolean, origem_existe boolean, destino_existe boolean);
  truncate servico_filtro_cidade_importacao;
  create temp table if not exists servico_cidade_importacao (
    linha integer, id_servico integer, id_cidade integer, sigla text, localizacao text, redespacho_texto text,
    redespacho boolean, km numeric(19,4), servico_existe boolean, cidade_existe boolean, sigla_existe boolean);
  truncate servico_cidade_importacao;
  create temp table if not exists servico_trecho_importacao (
    linha integer, id_servico integer, id_cidade integer, id_cidade_destino integer, sigla text, localizacao text,
    sigla_destino text, localizacao_destino text, redespacho_texto text, redespacho boolean, km numeric(19,4),
    servico_existe boolean, cidade_existe boolean, destino_existe boolean, sigla_existe boolean,
    sigla_destino_existe boolean);
  truncate servico_trecho_importacao;
end $$;

-- STORED_IMPORTA_SERVICO_FILTRO_CNPJ: the tax-id pairs staged from a sheet
-- (pg_temp.auxservico_filtro_cnpj), checked in one pass: the service exists, one tax id at least,
-- the criterion S, N or U (blank: N). Any bad row refuses the whole import naming its sheet row.
-- A pair already kept for the service with the same criterion is not added twice. Answers how
-- many rows were added.
create function dbo.stored_importa_servico_filtro_cnpj()
returns integer
language plpgsql as $$
declare
  planilha regclass := to_regclass('pg_temp.auxservico_filtro_cnpj');
  erro text;
  incluidas integer;
begin
  if planilha is null then
    raise exception 'A planilha de importação não foi lida.';
  end if;
  perform dbo.prepara_importacao_servico_opcoes();
  execute format($q$
    insert into servico_filtro_cnpj_importacao
    select a.linha, a.id_servico, nullif(btrim(a.rem_cod_cnpj_cpf), ''), nullif(btrim(a.dest_cod_cnpj_cpf), ''),
           coalesce(nullif(upper(btrim(a.criterio_inverso)), ''), 'N'),
           exists (select 1 from dbo.servico s where s.id_servico = a.id_servico)
      from (select row_number() over (order by ctid)::integer + 1 as linha, x.* from %s x) a$q$, planilha);
  if not exists (select 1 from servico_filtro_cnpj_importacao) then
    raise exception 'A planilha não tem linhas para importar.';
  end if;
  select dbo.erro_linha_planilha(i.linha,
           case when not i.servico_existe then format('serviço %s não cadastrado.', coalesce(i.id_servico::text, ''))
                when i.rem is null and i.dest is null then 'informe o CNPJ / CPF do remetente ou do destinatário.'
                when length(i.rem) > 14 or length(i.dest) > 14 then 'CNPJ / CPF com mais de 14 caracteres.'
                else format('critério inverso "%s" inválido (S, N ou U).', i.criterio) end)
    into erro
    from servico_filtro_cnpj_importacao i
   where not i.servico_existe or (i.rem is null and i.dest is null) or length(i.rem) > 14 or length(i.dest) > 14
      or i.criterio not in ('S', 'N', 'U')
   order by i.linha limit 1;
  if erro is not null then
    raise exception '%', erro;
  end if;
  insert into dbo.servico_filtro_cnpj (id_servico, rem_cod_cnpj_cpf, dest_cod_cnpj_cpf, criterio_inverso)
  select distinct i.id_servico, i.rem, i.dest, i.criterio
    from servico_filtro_cnpj_importacao i
   where not exists (select 1 from dbo.servico_filtro_cnpj f
                      where f.id_servico = i.id_servico and f.rem_cod_cnpj_cpf is not distinct from i.rem
                        and f.dest_cod_cnpj_cpf is not distinct from i.dest and f.criterio_inverso = i.criterio);
  get diagnostics incluidas = row_count;
  return incluidas;
end;
$$;

-- STORED_IMPORTA_SERVICO_FILTRO_CIDADE: the city pairs staged from a sheet
-- (pg_temp.auxservico_filtro_cidade): the service and each city given exist, one city at least,
-- the criterion a yes/no mark (blank: no). Any bad row refuses the whole import naming its sheet
-- row; a pair already kept with the same criterion is not added twice. Answers the rows added.
create function dbo.stored_importa_servico_filtro_cidade()
returns integer
language plpgsql as $$
declare
  planilha regclass := to_regclass('pg_temp.auxservico_filtro_cidade');
  erro text;
  incluidas integer;
begin
  if planilha is null then
    raise exception 'A planilha de importação não foi lida.';
  end if;
  perform dbo.prepara_importacao_servico_opcoes();
  execute format($q$
    insert into servico_filtro_cidade_importacao
    select a.linha, a.id_servico, nullif(a.id_cidade_origem, 0), nullif(a.id_cidade_destino, 0), a.criterio_inverso,
           dbo.marca_planilha(a.criterio_inverso),
           exists (select 1 from dbo.servico s where s.id_servico = a.id_servico),
           coalesce(a.id_cidade_origem, 0) = 0 or exists (select 1 from dbo.cidade c where c.codigo = a.id_cidade_origem),
           coalesce(a.id_cidade_destino, 0) = 0 or exists (select 1 from dbo.cidade c where c.codigo = a.id_cidade_destino)
      from (select row_number() over (order by ctid)::integer + 1 as linha, x.* from %s x) a$q$, planilha);
  if not exists (select 1 from servico_filtro_cidade_importacao) then
    raise exception 'A planilha não tem linhas para importar.';
  end if;
  select dbo.erro_linha_planilha(i.linha,
           case when not i.servico_existe then format('serviço %s não cadastrado.', coalesce(i.id_servico::text, ''))
                when i.origem is null and i.destino is null then 'os campos de cidades não podem ficar em branco.'
                when not i.origem_existe then format('cidade de origem %s não cadastrada.', i.origem)
                when not i.destino_existe then format('cidade de destino %s não cadastrada.', i.destino)
                else format('critério inverso "%s" inválido (S ou N).', i.criterio_texto) end)
    into erro
    from servico_filtro_cidade_importacao i
   where not i.servico_existe or (i.origem is null and i.destino is null) or not i.origem_existe
      or not i.destino_existe or i.criterio is null
   order by i.linha limit 1;
  if erro is not null then
    raise exception '%', erro;
  end if;
  insert into dbo.servico_filtro_cidade (id_servico, id_cidade_origem, id_cidade_destino, criterio_inverso)
  select distinct i.id_servico, i.origem, i.destino, i.criterio
    from servico_filtro_cidade_importacao i
   where not exists (select 1 from dbo.servico_filtro_cidade f
                      where f.id_servico = i.id_servico and f.id_cidade_origem is not distinct from i.origem
                        and f.id_cidade_destino is not distinct from i.destino and f.criterio_inverso = i.criterio);
  get diagnostics incluidas = row_count;
  return incluidas;
end;
$$;

-- ---- Service options of the hub ---------------------------------------------------------------

-- STORED_IAE_SERVICO_GENERALIDADE: the surcharge set of a service for a via ("000" or blank: none)
-- and the locations of its ends. "I" adds (a row kept for the same via and locations is refused),
-- "A" changes the set of that row, "E" deletes it, "X" every row of the service. The set must exist.
create function dbo.stored_iae_servico_generalidade(tipo varchar(1), id_servico integer, via varchar(3),
                                                    loc_origem varchar(1), loc_destino varchar(1),
                                                    sig_generalidade varchar(3), mod_generalidade integer,
                                                    inout ret_loc_origem varchar(1), inout ret_loc_destino varchar(1))
language plpgsql as $$
declare
  codigo_via varchar(3) := coalesce(nullif(upper(btrim(stored_iae_servico_generalidade.via)), ''), '000');
  lo varchar(1) := upper(btrim(coalesce(loc_origem, '')));
  ld varchar(1) := upper(btrim(coalesce(loc_destino, '')));
  grupo varchar(3) := upper(btrim(coalesce(sig_generalidade, '')));
begin
  ret_loc_origem := lo;
  ret_loc_destino := ld;
  if upper(coalesce(tipo, '')) in ('I', 'A') then
    perform dbo.exige_servico(stored_iae_servico_generalidade.id_servico);
    if lo not in ('C', 'I') or ld not in ('C', 'I') then
      raise exception 'Informe o local de origem e o local de destino (Capital ou Interior).';
    end if;
    if codigo_via <> '000' and not exists (select 1 from dbo.malha_aerea_via v where v.sig_via = codigo_via) then
      raise exception 'Via % não cadastrada.', codigo_via;
    end if;
    if not exists (select 1 from dbo.generalidade g
                    where g.sig_grupocliente = grupo and g.sequencia = stored_iae_servico_generalidade.mod_generalidade) then
      raise exception 'Informe o modelo da generalidade!';
    end if;
  end if;
  case upper(coalesce(tipo, ''))
    when 'I' then
      insert into dbo.servico_generalidade (id_servico, via, loc_origem, loc_destino, sig_generalidade, mod_generalidade)
      values (stored_iae_servico_generalidade.id_servico, codigo_via, lo, ld, grupo,
              stored_iae_servico_generalidade.mod_generalidade)
      on conflict do nothing;
      if not found then
        raise exception 'Já existe uma generalidade para este serviço, via e locais.';
      end if;
    when 'A' then
      update dbo.servico_generalidade g
         set sig_generalidade = grupo, mod_generalidade = stored_iae_servico_generalidade.mod_generalidade
       where g.id_servico = stored_iae_servico_generalidade.id_servico and g.via = codigo_via
         and g.loc_origem = lo and g.loc_destino = ld;
      if not found then
        raise exception 'Serviço x Generalidade não cadastrado.';
      end if;
    when 'E' then
      delete from dbo.servico_generalidade g
       where g.id_servico = stored_iae_servico_generalidade.id_servico and g.via = codigo_via
         and g.loc_origem = lo and g.loc_destino = ld;
    when 'X' then
      delete from dbo.servico_generalidade g where g.id_servico = stored_iae_servico_generalidade.id_servico;
    else
      raise exception 'Tipo de operação inválido: %.', coalesce(tipo, '');
  end case;
end;
$$;

-- STORED_IAE_SERVICO_LOCALIZACAO: the location ("C" capital, "I" interior; anything else is
-- interior) a service gives an airport. "I" adds (an airport already kept for the service is
-- refused), "A" changes, "E" deletes, "X" deletes every row of the service.
create function dbo.stored_iae_servico_localizacao(tipo varchar(1), id_servico integer, sig_siglaaerea varchar(3),
                                                   localizacao varchar(1), inout ret_id_servico integer,
                                                   inout ret_sig_siglaaerea varchar(3))
language plpgsql as $$
declare
  aeroporto varchar(3) := upper(btrim(coalesce(stored_iae_servico_localizacao.sig_siglaaerea, '')));
  local varchar(1) := case when upper(btrim(coalesce(stored_iae_servico_localizacao.localizacao, ''))) = 'C'
                           then 'C' else 'I' end;
begin
  ret_id_servico := stored_iae_servico_localizacao.id_servico;
  ret_sig_siglaaerea := aeroporto;
  if upper(coalesce(tipo, '')) in ('I', 'A') then
    perform dbo.exige_servico(stored_iae_servico_localizacao.id_servico);
    if not exists (select 1 from dbo.siglaaerea a where a.sigla = aeroporto) then
      raise exception 'Sigla aérea % não cadastrada.', aeroporto;
    end if;
  end if;
  case upper(coalesce(tipo, ''))
    when 'I' then
      insert into dbo.servico_localizacao (id_servico, sig_siglaaerea, localizacao)
      values (stored_iae_servico_localizacao.id_servico, aeroporto, local)
      on conflict do nothing;
      if not found then
        raise exception 'A sigla aérea % já tem localização para este serviço.', aeroporto;
      end if;
    when 'A' then
      update dbo.servico_localizacao l set localizacao = local
       where l.id_servico = stored_iae_servico_localizacao.id_servico and l.sig_siglaaerea = aeroporto;
    when 'E' then
      delete from dbo.servico_localizacao l
       where l.id_servico = stored_iae_servico_localizacao.id_servico and l.sig_siglaaerea = aeroporto;
    when 'X' then
      delete from dbo.servico_localizacao l where l.id_servico = stored_iae_servico_localizacao.id_servico;
    else
      raise exception 'Tipo de operação inválido: %.', coalesce(tipo, '');
  end case;
end;
$$;

-- STORED_IAE_SERVICO_CUBAGEM: a cubage band of a service. "I" numbers it (the service's next
-- `seq`), "A" changes band `seq`, "E" deletes it, "X" every band of the service. A band runs
-- from `eq_ini` to `eq_fim` within one kilogram (0 to 0.9999), rounds to `eq_vl` (0 to 1) and may
-- not overlap another band of the service with the same weight limit.
create function dbo.stored_iae_servico_cubagem(tipo varchar(1), id_servico integer, seq integer, eq_ini numeric,
                                               eq_fim numeric, eq_vl numeric, inout ret_seq integer,
                                               inout ret_id_servico integer, peso_limite numeric default 0)
language plpgsql as $$
declare
  limite numeric(19,4) := coalesce(stored_iae_servico_cubagem.peso_limite, 0);
begin
  ret_id_servico := stored_iae_servico_cubagem.id_servico;
  ret_seq := stored_iae_servico_cubagem.seq;
  if upper(coalesce(tipo, '')) in ('I', 'A') then
    perform dbo.exige_servico(stored_iae_servico_cubagem.id_servico);
    if eq_ini is null or eq_fim is null or eq_vl is null then
      raise exception 'Informe o valor inicial, o valor final e o valor arredondado.';
    end if;
    if eq_ini < 0 or eq_fim < eq_ini or eq_fim >= 1 then
      raise exception 'A faixa deve ir de 0 a 0,9999 e o valor final não pode ser menor que o inicial.';
    end if;
    if eq_vl < 0 or eq_vl > 1 then
      raise exception 'O valor arredondado deve ficar entre 0 e 1.';
    end if;
    if limite < 0 then
      raise exception 'O peso limite não pode ser negativo.';
    end if;
    if exists (select 1 from dbo.servico_cubagem c
                where c.id_servico = stored_iae_servico_cubagem.id_servico and c.peso_limite = limite
                  and c.seq is distinct from stored_iae_servico_cubagem.seq
                  and c.eq_ini <= stored_iae_servico_cubagem.eq_fim and stored_iae_servico_cubagem.eq_ini <= c.eq_fim) then
      raise exception 'A faixa se sobrepõe a outra faixa de cubagem do serviço.';
    end if;
  end if;
  case upper(coalesce(tipo, ''))
    when 'I' then
      perform 1 from dbo.servico s where s.id_servico = stored_iae_servico_cubagem.id_servico for update;
      select coalesce(max(c.seq), 0) + 1 into ret_seq
        from dbo.servico_cubagem c where c.id_servico = stored_iae_servico_cubagem.id_servico;
      insert into dbo.servico_cubagem (id_servico, seq, eq_ini, eq_fim, eq_vl, peso_limite)
      values (stored_iae_servico_cubagem.id_servico, ret_seq, eq_ini, eq_fim, eq_vl, limite);
    when 'A' then
      update dbo.servico_cubagem c
         set eq_ini = stored_iae_servico_cubagem.eq_ini, eq_fim = stored_iae_servico_cubagem.eq_fim,
             eq_vl = stored_iae_servico_cubagem.eq_vl, peso_limite = limite
       where c.id_servico = stored_iae_servico_cubagem.id_servico and c.seq = stored_iae_servico_cubagem.seq;
      if not found then
        raise exception 'Faixa de cubagem não cadastrada.';
      end if;
    when 'E' then
      delete from dbo.servico_cubagem c
       where c.id_servico = stored_iae_servico_cubagem.id_servico and c.seq = stored_iae_servico_cubagem.seq;
    when 'X' then
      delete from dbo.servico_cubagem c where c.id_servico = stored_iae_servico_cubagem.id_servico;
    else
      raise exception 'Tipo de operação inválido: %.', coalesce(tipo, '');
  end case;
end;
$$;

-- STORED_IAE_SERVICO_CNPJ: client `cd_cnpj_cpf` is also offered the services of the client
-- `cd_cnpj_cpf_servico`. Both clients must exist and differ; "I" adds (a pair kept is refused),
-- "E" deletes, "X" deletes every client of the owner.
create function dbo.stored_iae_servico_cnpj(tipo varchar(1), cd_cnpj_cpf_servico varchar(14), cd_cnpj_cpf varchar(14),
                                            inout ret_cnpj_cpf_servico varchar(14), inout ret_cnpj_cpf varchar(14))
language plpgsql as $$
declare
  dono varchar(14) := btrim(coalesce(cd_cnpj_cpf_servico, ''));
  cliente varchar(14) := btrim(coalesce(cd_cnpj_cpf, ''));
begin
  ret_cnpj_cpf_servico := dono;
  ret_cnpj_cpf := cliente;
  case upper(coalesce(tipo, ''))
    when 'I', 'A' then
      if not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = dono) then
        raise exception 'Cliente % dos serviços não cadastrado.', dono;
      end if;
      if not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = cliente) then
        raise exception 'Cliente % não cadastrado.', cliente;
      end if;
      if dono = cliente then
        raise exception 'O cliente já é o dono dos serviços.';
      end if;
      insert into dbo.servico_cnpj (cd_cnpj_cpf_servico, cd_cnpj_cpf) values (dono, cliente) on conflict do nothing;
      if not found and upper(tipo) = 'I' then
        raise exception 'O cliente % já recebe os serviços de %.', cliente, dono;
      end if;
    when 'E' then
      delete from dbo.servico_cnpj s where s.cd_cnpj_cpf_servico = dono and s.cd_cnpj_cpf = cliente;
    when 'X' then
      delete from dbo.servico_cnpj s where s.cd_cnpj_cpf_servico = dono;
    else
      raise exception 'Tipo de operação inválido: %.', coalesce(tipo, '');
  end case;
end;
$$;

-- STORED_IAE_SERVICO_ESTADO_SIGLAAEREA: the airport a service uses for a state. "I" adds (a state
-- kept for the service is refused), "A" changes the airport, "E" deletes, "X" every state of the
-- service.
create function dbo.stored_iae_servico_estado_siglaaerea(tipo varchar(1), id_servico integer, sig_estado varchar(2),
                                                         sig_siglaaerea varchar(3), inout ret_id_servico integer,
                                                         inout ret_sig_estado varchar(2))
language plpgsql as $$
declare
  uf varchar(2) := upper(btrim(coalesce(sig_estado, '')));
  aeroporto varchar(3) := upper(btrim(coalesce(sig_siglaaerea, '')));
begin
  ret_id_servico := stored_iae_servico_estado_siglaaerea.id_servico;
  ret_sig_estado := uf;
  if upper(coalesce(tipo, '')) in ('I', 'A') then
    perform dbo.exige_servico(stored_iae_servico_estado_siglaaerea.id_servico);
    if not exists (select 1 from dbo.estado e where e.sigla = uf) then
      raise exception 'Sigla do Estado não Existe.';
    end if;
    if not exists (select 1 from dbo.siglaaerea a where a.sigla = aeroporto) then
      raise exception 'Sigla aérea % não cadastrada.', aeroporto;
    end if;
  end if;
  case upper(coalesce(tipo, ''))
    when 'I' then
      insert into dbo.servico_estado_siglaaerea (id_servico, sig_estado, sig_siglaaerea)
      values (stored_iae_servico_estado_siglaaerea.id_servico, uf, aeroporto) on conflict do nothing;
      if not found then
        raise exception 'O estado % já tem sigla aérea para este serviço.', uf;
      end if;
    when 'A' then
      update dbo.servico_estado_siglaaerea e set sig_siglaaerea = aeroporto
       where e.id_servico = stored_iae_servico_estado_siglaaerea.id_servico and e.sig_estado = uf;
    when 'E' then
      delete from dbo.servico_estado_siglaaerea e
       where e.id_servico = stored_iae_servico_estado_siglaaerea.id_servico and e.sig_estado = uf;
    when 'X' then
      delete from dbo.servico_estado_siglaaerea e where e.id_servico = stored_iae_servico_estado_siglaaerea.id_servico;
    else
      raise exception 'Tipo de operação inválido: %.', coalesce(tipo, '');
  end case;
end;
$$;

-- ---- City and leg rows ------------------------------------------------------------------------

-- Checks an end of a city or leg row: the city exists, the airport (when given) exists and the
-- location is C or I.
create function dbo.confere_lugar_servico(id_cidade integer, sig_siglaaerea varchar, localizacao varchar, lado text)
returns void
language plpgsql stable as $$
begin
  if id_cidade is null or not exists (select 1 from dbo.cidade c where c.codigo = confere_lugar_servico.id_cidade) then
    raise exception 'Cidade de % % não cadastrada.', lado, coalesce(id_cidade::text, '');
  end if;
  if nullif(btrim(sig_siglaaerea), '') is not null
     and not exists (select 1 from dbo.siglaaerea a where a.sigla = upper(btrim(sig_siglaaerea))) then
    raise exception 'Sigla aérea % não cadastrada.', upper(btrim(sig_siglaaerea));
  end if;
  if upper(btrim(coalesce(localizacao, 'C'))) not in ('C', 'I') then
    raise exception 'Localização de % inválida: use C (Capital) ou I (Interior).', lado;
  end if;
end;
$$;

-- STORED_IAE_SERVICO_CIDADE_SIGLAAEREA: how a city is served for a service. "I" adds (a city kept
-- for the service is refused), "A" changes, "E" deletes, "X" deletes every city row of the
-- service (nothing for a null service). User and time are stamped here.
create function dbo.stored_iae_servico_cidade_siglaaerea(tipo varchar(1), id_servico integer, id_cidade integer,
                                                         sig_siglaaerea varchar(3), localizacao varchar(1),
                                                         redespacho boolean, inout ret_id_servico integer,
                                                         inout ret_id_cidade integer, km_rodado numeric default 0)
language plpgsql as $$
declare
  sigla varchar(3) := nullif(upper(btrim(coalesce(sig_siglaaerea, ''))), '');
  local varchar(1) := coalesce(nullif(upper(btrim(coalesce(localizacao, ''))), ''), 'C');
  km numeric(19,4) := coalesce(stored_iae_servico_cidade_siglaaerea.km_rodado, 0);
begin
  ret_id_servico := stored_iae_servico_cidade_siglaaerea.id_servico;
  ret_id_cidade := stored_iae_servico_cidade_siglaaerea.id_cidade;
  if upper(coalesce(tipo, '')) in ('I', 'A') then
    perform dbo.exige_servico(stored_iae_servico_cidade_siglaaerea.id_servico);
    perform dbo.confere_lugar_servico(stored_iae_servico_cidade_siglaaerea.id_cidade, sigla, local, 'origem');
    if km < 0 then
      raise exception 'O KM rodado não pode ser negativo.';
    end if;
  end if;
  case upper(coalesce(tipo, ''))
    when 'I' then
      insert into dbo.servico_cidade_siglaaerea (id_servico, id_cidade, sig_siglaaerea, localizacao, redespacho,
                                                 km_rodado, usuario)
      values (stored_iae_servico_cidade_siglaaerea.id_servico, stored_iae_servico_cidade_siglaaerea.id_cidade, sigla,
              local, coalesce(stored_iae_servico_cidade_siglaaerea.redespacho, false), km,
              left(dbo.getusuariosessao(), 10))
      on conflict do nothing;
      if not found then
        raise exception 'A cidade % já está cadastrada para este serviço.', stored_iae_servico_cidade_siglaaerea.id_cidade;
      end if;
    when 'A' then
      update dbo.servico_cidade_siglaaerea c
         set sig_siglaaerea = sigla, localizacao = local,
             redespacho = coalesce(stored_iae_servico_cidade_siglaaerea.redespacho, false), km_rodado = km,
             usuario = left(dbo.getusuariosessao(), 10), data_hora = localtimestamp
       where c.id_servico = stored_iae_servico_cidade_siglaaerea.id_servico
         and c.id_cidade = stored_iae_servico_cidade_siglaaerea.id_cidade;
      if not found then
        raise exception 'Serviço x Cidade não cadastrado.';
      end if;
    when 'E' then
      delete from dbo.servico_cidade_siglaaerea c
       where c.id_servico = stored_iae_servico_cidade_siglaaerea.id_servico
         and c.id_cidade = stored_iae_servico_cidade_siglaaerea.id_cidade;
    when 'X' then
      delete from dbo.servico_cidade_siglaaerea c where c.id_servico = stored_iae_servico_cidade_siglaaerea.id_servico;
    else
      raise exception 'Tipo de operação inválido: %.', coalesce(tipo, '');
  end case;
end;
$$;

-- STORED_IAE_SERVICO_CIDADE_SIGLAAEREA_TRECHO: how a leg (origin and destination cities) is served
-- for a service. "I" adds (a leg kept is refused), "A" changes, "E" deletes. `retmsg` tells the
-- clerk what the save does not do by itself: km run kept on a service that does not charge it.
create function dbo.stored_iae_servico_cidade_siglaaerea_trecho(
    tipo varchar(1), id_servico integer, id_cidade integer, id_cidade_destino integer, sig_siglaaerea varchar(3),
    localizacao varchar(1), sig_siglaaerea_destino varchar(3), localizacao_destino varchar(1), redespacho boolean,
    km_rodado numeric, data_hora timestamp, inout retid_servico integer, inout retid_cidade integer,
    inout retid_cidade_destino integer, inout retmsg varchar(255))
language plpgsql as $$
declare
  sigla_o varchar(3) := nullif(upper(btrim(coalesce(sig_siglaaerea, ''))), '');
  sigla_d varchar(3) := nullif(upper(btrim(coalesce(sig_siglaaerea_destino, ''))), '');
  local_o varchar(1) := coalesce(nullif(upper(btrim(coalesce(localizacao, ''))), ''), 'C');
  local_d varchar(1) := coalesce(nullif(upper(btrim(coalesce(localizacao_destino, ''))), ''), 'C');
  km numeric(19,4) := coalesce(stored_iae_servico_cidade_siglaaerea_trecho.km_rodado, 0);
  t dbo.servico_cidade_siglaaerea_trecho;
begin
  retid_servico := stored_iae_servico_cidade_siglaaerea_trecho.id_servico;
  retid_cidade := stored_iae_servico_cidade_siglaaerea_trecho.id_cidade;
  retid_cidade_destino := stored_iae_servico_cidade_siglaaerea_trecho.id_cidade_destino;
  retmsg := null;
  if upper(coalesce(tipo, '')) in ('I', 'A') then
    perform dbo.exige_servico(stored_iae_servico_cidade_siglaaerea_trecho.id_servico);
    perform dbo.confere_lugar_servico(stored_iae_servico_cidade_siglaaerea_trecho.id_cidade, sigla_o, local_o, 'origem');
    perform dbo.confere_lugar_servico(stored_iae_servico_cidade_siglaaerea_trecho.id_cidade_destino, sigla_d, local_d,
                                      'destino');
    if km < 0 then
      raise exception 'O KM rodado não pode ser negativo.';
    end if;
    if km > 0 and not exists (select 1 from dbo.servico s
                               where s.id_servico = stored_iae_servico_cidade_siglaaerea_trecho.id_servico
                                 and coalesce(s.tx_kmrodado, false)) then
      retmsg := 'O serviço não cobra KM rodado: o KM do trecho fica gravado, mas não é cobrado.';
    end if;
    t := row(stored_iae_servico_cidade_siglaaerea_trecho.id_servico, stored_iae_servico_cidade_siglaaerea_trecho.id_cidade,
             stored_iae_servico_cidade_siglaaerea_trecho.id_cidade_destino, sigla_o, local_o, sigla_d, local_d,
             coalesce(stored_iae_servico_cidade_siglaaerea_trecho.redespacho, false), km,
             left(dbo.getusuariosessao(), 10), localtimestamp);
  end if;
  case upper(coalesce(tipo, ''))
    when 'I' then
      insert into dbo.servico_cidade_siglaaerea_trecho select t.* on conflict do nothing;
      if not found then
        raise exception 'O trecho já está cadastrado para este serviço.';
      end if;
    when 'A' then
      update dbo.servico_cidade_siglaaerea_trecho x
         set sig_siglaaerea = t.sig_siglaaerea, localizacao = t.localizacao,
             sig_siglaaerea_destino = t.sig_siglaaerea_destino, localizacao_destino = t.localizacao_destino,
             redespacho = t.redespacho, km_rodado = t.km_rodado, usuario = t.usuario, data_hora = t.data_hora
       where x.id_servico = t.id_servico and x.id_cidade = t.id_cidade and x.id_cidade_destino = t.id_cidade_destino;
      if not found then
        raise exception 'Trecho não cadastrado.';
      end if;
    when 'E' then
      delete from dbo.servico_cidade_siglaaerea_trecho x
       where x.id_servico = stored_iae_servico_cidade_siglaaerea_trecho.id_servico
         and x.id_cidade = stored_iae_servico_cidade_siglaaerea_trecho.id_cidade
         and x.id_cidade_destino = stored_iae_servico_cidade_siglaaerea_trecho.id_cidade_destino;
    else
      raise exception 'Tipo de operação inválido: %.', coalesce(tipo, '');
  end case;
end;
$$;

-- STORED_EXCLUI_SERVICO_CIDADE_SIGLAAEREA_TRECHO: deletes the legs of one service, or of every
-- service of one client. With neither given nothing is deleted. Answers how many legs went.
create function dbo.stored_exclui_servico_cidade_siglaaerea_trecho(cod_cnpj_cpf varchar(14), id_servico integer)
returns integer
language plpgsql as $$
declare
  cliente varchar(14) := nullif(btrim(cod_cnpj_cpf), '');
  excluidos integer := 0;
begin
  if stored_exclui_servico_cidade_siglaaerea_trecho.id_servico is not null then
    delete from dbo.servico_cidade_siglaaerea_trecho t
     where t.id_servico = stored_exclui_servico_cidade_siglaaerea_trecho.id_servico;
    get diagnostics excluidos = row_count;
  elsif cliente is not null then
    delete from dbo.servico_cidade_siglaaerea_trecho t
     using dbo.servico s
     where s.id_servico = t.id_servico and s.cd_cnpj_cpf = cliente;
    get diagnostics excluidos = row_count;
  end if;
  return excluidos;
end;
$$;

-- The rows of a city or leg sheet, checked: each value that is not valid, as the reason of its
-- row (null when the row is good). Shared by the two imports.
create function dbo.motivo_lugar_planilha(servico_existe boolean, id_servico integer, id_cidade integer,
                                          cidade_existe boolean, sigla text, sigla_existe boolean, localizacao text,
                                          lado text)
returns text
language sql immutable as $$
  select case when not servico_existe then format('serviço %s não cadastrado.', coalesce(id_servico::text, ''))
              when not cidade_existe then format('cidade de %s %s não cadastrada.', lado, coalesce(id_cidade::text, ''))
              when not sigla_existe then format('sigla aérea de %s "%s" não cadastrada.', lado, sigla)
              when localizacao not in ('C', 'I')
                then format('localização de %s "%s" inválida (C ou I).', lado, localizacao) end
$$;

-- STORED_IMPORTA_SERVICO_CIDADE_SIGLAAEREA: the city rows staged from a sheet
-- (pg_temp.auxservico_cidade_siglaaerea), checked in one pass: service, city and airport (blank:
-- none) exist, the location is C or I (blank: C; "Capital"/"Interior" are taken by their first
-- letter), redispatch a yes/no mark, km not negative (blank: 0), a city once per service in the
-- sheet. Any bad row refuses the whole import naming its sheet row. A city kept for the service
-- takes the sheet's values; the others are added. Answers the rows written.
create function dbo.stored_importa_servico_cidade_siglaaerea()
returns integer
language plpgsql as $$
declare
  planilha regclass := to_regclass('pg_temp.auxservico_cidade_siglaaerea');
  erro text;
  usuario varchar(10) := left(dbo.getusuariosessao(), 10);
  escritas integer;
begin
  if planilha is null then
    raise exception 'A planilha de importação não foi lida.';
  end if;
  perform dbo.prepara_importacao_servico_opcoes();
  execute format($q$
    insert into servico_cidade_importacao
    select a.linha, a.id_servico, a.id_cidade, nullif(upper(btrim(a.sig_siglaaerea)), ''),
           coalesce(nullif(upper(left(btrim(a.localizacao), 1)), ''), 'C'), a.redespacho, dbo.marca_planilha(a.redespacho),
           coalesce(a.km_rodado, 0),
           exists (select 1 from dbo.servico s where s.id_servico = a.id_servico),
           exists (select 1 from dbo.cidade c where c.codigo = a.id_cidade),
           nullif(btrim(a.sig_siglaaerea), '') is null
             or exists (select 1 from dbo.siglaaerea g where g.sigla = upper(btrim(a.sig_siglaaerea)))
      from (select row_number() over (order by ctid)::integer + 1 as linha, x.* from %s x) a$q$, planilha);
  if not exists (select 1 from servico_cidade_importacao) then
    raise exception 'A planilha não tem linhas para importar.';
  end if;
  select dbo.erro_linha_planilha(i.linha,
           coalesce(dbo.motivo_lugar_planilha(i.servico_existe, i.id_servico, i.id_cidade, i.cidade_existe, i.sigla,
                                              i.sigla_existe, i.localizacao, 'origem'),
                    case when i.redespacho is null then format('redespacho "%s" inválido (S ou N).', i.redespacho_texto)
                         when i.km < 0 then 'o KM rodado não pode ser negativo.'
                         else 'a cidade aparece mais de uma vez para o serviço na planilha.' end))
    into erro
    from (select i.*, row_number() over (partition by i.id_servico, i.id_cidade order by i.linha) as vezes
            from servico_cidade_importacao i) i
   where not i.servico_existe or not i.cidade_existe or not i.sigla_existe or i.localizacao not in ('C', 'I')
      or i.redespacho is null or i.km < 0 or i.vezes > 1
   order by i.linha limit 1;
  if erro is not null then
    raise exception '%', erro;
  end if;
  insert into dbo.servico_cidade_siglaaerea as c (id_servico, id_cidade, sig_siglaaerea, localizacao, redespacho,
                                                  km_rodado, usuario)
  select i.id_servico, i.id_cidade, i.sigla, i.localizacao, i.redespacho, i.km, usuario
    from servico_cidade_importacao i
  on conflict (id_servico, id_cidade) do update
     set sig_siglaaerea = excluded.sig_siglaaerea, localizacao = excluded.localizacao,
         redespacho = excluded.redespacho, km_rodado = excluded.km_rodado, usuario = excluded.usuario,
         data_hora = localtimestamp;
  get diagnostics escritas = row_count;
  return escritas;
end;
$$;

-- STORED_IMPORTA_SERVICO_CIDADE_SIGLAAEREA_TRECHO: the legs staged from a sheet
-- (pg_temp.auxservico_cidade_siglaaerea_trecho), checked in one pass as the city rows are, for
-- both ends, a leg once per service in the sheet. Any bad row refuses the whole import naming its
-- sheet row. A leg kept takes the sheet's values; the others are added. Answers the rows written.
create function dbo.stored_importa_servico_cidade_siglaaerea_trecho()
returns integer
language plpgsql as $$
declare
  planilha regclass := to_regclass('pg_temp.auxservico_cidade_siglaaerea_trecho');
  erro text;
  usuario varchar(10) := left(dbo.getusuariosessao(), 10);
  escritas integer;
begin
  if planilha is null then
    raise exception 'A planilha de importação não foi lida.';
  end if;
  perform dbo.prepara_importacao_servico_opcoes();
  execute format($q$
    insert into servico_trecho_importacao
    select a.linha, a.id_servico, a.id_cidade, a.id_cidade_destino, nullif(upper(btrim(a.sig_siglaaerea)), ''),
           coalesce(nullif(upper(left(btrim(a.localizacao), 1)), ''), 'C'),
           nullif(upper(btrim(a.sig_siglaaerea_destino)), ''),
           coalesce(nullif(upper(left(btrim(a.localizacao_destino), 1)), ''), 'C'),
           a.redespacho, dbo.marca_planilha(a.redespacho), coalesce(a.km_rodado, 0),
           s.id_servico is not null, co.codigo is not null, cd.codigo is not null,
           nullif(btrim(a.sig_siglaaerea), '') is null or go.sigla is not null,
           nullif(btrim(a.sig_siglaaerea_destino), '') is null or gd.sigla is not null
      from (select row_number() over (order by ctid)::integer + 1 as linha, x.* from %s x) a
      left join dbo.servico s on s.id_servico = a.id_servico
      left join dbo.cidade co on co.codigo = a.id_cidade
      left join dbo.cidade cd on cd.codigo = a.id_cidade_destino
      left join dbo.siglaaerea go on go.sigla = upper(btrim(a.sig_siglaaerea))
      left join dbo.siglaaerea gd on gd.sigla = upper(btrim(a.sig_siglaaerea_destino))$q$, planilha);
  if not exists (select 1 from servico_trecho_importacao) then
    raise exception 'A planilha não tem linhas para importar.';
  end if;
  select dbo.erro_linha_planilha(i.linha,
           coalesce(dbo.motivo_lugar_planilha(i.servico_existe, i.id_servico, i.id_cidade, i.cidade_existe, i.sigla,
                                              i.sigla_existe, i.localizacao, 'origem'),
                    dbo.motivo_lugar_planilha(true, i.id_servico, i.id_cidade_destino, i.destino_existe,
                                              i.sigla_destino, i.sigla_destino_existe, i.localizacao_destino, 'destino'),
                    case when i.redespacho is null then format('redespacho "%s" inválido (S ou N).', i.redespacho_texto)
                         when i.km < 0 then 'o KM rodado não pode ser negativo.'
                         else 'o trecho aparece mais de uma vez para o serviço na planilha.' end))
    into erro
    from (select i.*, row_number() over (partition by i.id_servico, i.id_cidade, i.id_cidade_destino order by i.linha) as vezes
            from servico_trecho_importacao i) i
   where not i.servico_existe or not i.cidade_existe or not i.destino_existe or not i.sigla_existe
      or not i.sigla_destino_existe or i.localizacao not in ('C', 'I') or i.localizacao_destino not in ('C', 'I')
      or i.redespacho is null or i.km < 0 or i.vezes > 1
   order by i.linha limit 1;
  if erro is not null then
    raise exception '%', erro;
  end if;
  insert into dbo.servico_cidade_siglaaerea_trecho as t (id_servico, id_cidade, id_cidade_destino, sig_siglaaerea,
                                                         localizacao, sig_siglaaerea_destino, localizacao_destino,
                                                         redespacho, km_rodado, usuario)
  select i.id_servico, i.id_cidade, i.id_cidade_destino, i.sigla, i.localizacao, i.sigla_destino,
         i.localizacao_destino, i.redespacho, i.km, usuario
    from servico_trecho_importacao i
  on conflict (id_servico, id_cidade, id_cidade_destino) do update
     set sig_siglaaerea = excluded.sig_siglaaerea, localizacao = excluded.localizacao,
         sig_siglaaerea_destino = excluded.sig_siglaaerea_destino, localizacao_destino = excluded.localizacao_destino,
         redespacho = excluded.redespacho, km_rodado = excluded.km_rodado, usuario = excluded.usuario,
         data_hora = localtimestamp;
  get diagnostics escritas = row_count;
  return escritas;
end;
$$;
