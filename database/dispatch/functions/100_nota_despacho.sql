-- Numbering and record procedures of the dispatch note (ND) and of its detail rows.

-- The next `quantos` free ND numbers of a company group, in order. The group's counter row is
-- updated in place (update ... returning), once for the whole block, so concurrent sessions queue
-- on that row and never take the same number; a number already used by a note typed with its own
-- number is skipped (and the counter moves on for it). Only this function moves the counter: a
-- typed number never does, so one note typed far ahead of the series leaves the automatic
-- numbering where it was.
create function dbo.proximos_numeros_nd(grupo integer, quantos integer)
returns setof integer
language plpgsql as $$
declare
  faltam integer := quantos;
  ultimo integer;
  livres integer;
begin
  while faltam > 0 loop
    update dbo.nota_despacho_numero n set ultimo_numero = n.ultimo_numero + faltam
     where n.cod_grupoempresa = proximos_numeros_nd.grupo
    returning n.ultimo_numero into ultimo;
    if not found then
      insert into dbo.nota_despacho_numero (cod_grupoempresa, ultimo_numero)
      values (proximos_numeros_nd.grupo, 0) on conflict do nothing;
      continue;
    end if;
    if ultimo > 99999999 then
      raise exception 'A numeração de NDs do grupo % chegou ao fim.', proximos_numeros_nd.grupo;
    end if;
    return query
      select g.numero from generate_series(ultimo - faltam + 1, ultimo) g(numero)
       where not exists (select 1 from dbo.nota_despacho nd
                          where nd.cod_grupoempresa = proximos_numeros_nd.grupo and nd.numero_nd = g.numero)
       order by g.numero;
    get diagnostics livres = row_count;
    faltam := faltam - livres;
  end loop;
end;
$$;

-- The next free ND number of a company group.
create function dbo.proximo_numero_nd(grupo integer)
returns integer
language sql as $$
  select dbo.proximos_numeros_nd(grupo, 1)
$$;

-- The number of a new note of a group with a series of its own, drawn when the note is begun:
-- taken from the group's counter row as dbo.proximo_numero_nd takes it, so a note dropped
-- before it is saved leaves its number unused. The number passed in is not read (a note that
-- changes group keeps nothing of the number it had).
create function dbo.stored_inc_vexadrin(cod_grupoempresa integer, inout retornanumero integer)
language plpgsql as $$
begin
  if not exists (select 1 from dbo.grupoempresa g where g.codigo = stored_inc_vexadrin.cod_grupoempresa) then
    raise exception 'Grupo Empresa % não cadastrado.', stored_inc_vexadrin.cod_grupoempresa;
  end if;
  retornanumero := dbo.proximo_numero_nd(stored_inc_vexadrin.cod_grupoempresa);
end;
$$;

-- "SAO-1234": the key of an ND as lists and messages write it.
create function dbo.chave_nd_texto(grupo integer, numero integer)
returns varchar
language sql stable as $$
  select coalesce((select g.sigla from dbo.grupoempresa g where g.codigo = grupo), grupo::text) || '-' ||
         coalesce(numero::text, '');
$$;

-- Why header rows cannot be written, one row per refused header: its position in `linhas`
-- (from 1) and the reason. The company group must be given and registered; but for a deletion
-- ("E"), the number must have 1 to 8 digits or be a number of a prefix's series (the prefix id
-- followed by 8 digits, not all zero), where the prefix numbers the note's own company group; the
-- payer and the table type must be known ones. One statement for any number of rows (a file
-- import checks a whole batch of notes at once), the group and prefix read by their keys.
create function dbo.recusas_notas_despacho(tipo varchar, linhas dbo.nota_despacho[])
returns table (posicao bigint, recusa text)
language sql stable as $$
  select r.posicao, r.recusa
    from (select l.ordinality as posicao,
                 case when l.cod_grupoempresa is null then 'Informe o Grupo Empresa da ND.'
                      when g.codigo is null then format('Grupo Empresa %s não cadastrado.', l.cod_grupoempresa)
                      when tipo = 'E' then null
                      when l.numero_nd < 1 or l.numero_nd % 100000000 = 0 then 'O número da ND deve ter de 1 a 8 dígitos.'
                      when l.numero_nd >= 100000000 and p.id_prefixo is null then
                        format('O número da ND deve ter de 1 a 8 dígitos, ou ser de um prefixo do grupo (%s não é prefixo do grupo %s).',
                               l.numero_nd / 100000000, l.cod_grupoempresa)
                      when l.cif_fob not in ('C', 'F', 'T') then format('Pagador inválido: %s.', l.cif_fob)
                      when l.tipo_tabela not in ('A', 'R', 'C', 'E') then format('Tipo de tabela inválido: %s.', l.tipo_tabela)
                 end as recusa
            from unnest(linhas) with ordinality l
            left join dbo.grupoempresa g on g.codigo = l.cod_grupoempresa
            left join dbo.prefixo p on l.numero_nd >= 100000000 and p.id_prefixo = l.numero_nd / 100000000
                                   and p.cod_grupoempresa = l.cod_grupoempresa) r
   where r.recusa is not null
$$;

-- Header rows completed before they are written: the company group's sigla, the letters of the
-- record and the marks every save sets. The rows must have passed dbo.recusas_notas_despacho.
create function dbo.completa_notas_despacho(linhas dbo.nota_despacho[])
returns setof dbo.nota_despacho
language plpgsql stable as $$
declare
  linha dbo.nota_despacho;
  grupo integer;
  sigla varchar(3);
begin
  foreach linha in array linhas loop
    if grupo is distinct from linha.cod_grupoempresa then
      grupo := linha.cod_grupoempresa;
      sigla := (select g.sigla from dbo.grupoempresa g where g.codigo = grupo);
    end if;
    linha.sigla_grupoempresa := sigla;
    linha.tipo_nd_ctrc := coalesce(linha.tipo_nd_ctrc, 'N');
    linha.status := coalesce(nullif(btrim(linha.status), ''), 'L');
    linha.status_carga := coalesce(linha.status_carga, 'N');
    linha.preemissao := coalesce(linha.preemissao, 'N');
    linha.data_emissao := coalesce(linha.data_emissao, localtimestamp(0));
    linha.operador := coalesce(linha.operador, left(dbo.getusuariosessao(), 10));
    -- A save is complete only when its detail rows are written too (the save marks it "OK").
    linha.status_transacao := 'ERRO';
    return next linha;
  end loop;
end;
$$;

-- Checks and completes a header row before it is written (the two functions above).
create function dbo.valida_nota_despacho(tipo varchar, linha dbo.nota_despacho)
returns dbo.nota_despacho
language plpgsql as $$
declare
  recusa text;
begin
  select r.recusa into recusa from dbo.recusas_notas_despacho(tipo, array[linha]) r;
  if recusa is not null then
    raise exception '%', recusa;
  end if;
  if tipo = 'E' then
    return linha;
  end if;
  select c.* into linha from dbo.completa_notas_despacho(array[linha]) c;
  return linha;
end;
$$;

-- Refuses the change or deletion of an ND whose stored row is no longer the version the clerk
-- opened.
create function dbo.confere_versao_nd(grupo integer, numero integer, versao text)
returns void
language plpgsql as $$
begin
  if versao is null then
    raise exception 'A ND % foi enviada sem a versão do registro: cancele e abra-a de novo.',
      dbo.chave_nd_texto(grupo, numero);
  end if;
  if not exists (select 1 from dbo.nota_despacho nd
                  where nd.cod_grupoempresa = grupo and nd.numero_nd = numero and nd.xmin::text = versao) then
    raise exception 'A ND % foi alterada por outro usuário depois que você a abriu. Nada foi gravado: '
      'cancele e abra-a de novo para ver a alteração.', dbo.chave_nd_texto(grupo, numero);
  end if;
end;
$$;

-- Writes rows of NDs' change log, stamped with the bound user: the program's role writes the log
-- only through here (the reason the session holds is read by the caller, in its rights). The rows
-- come as a JSON array of objects with the keys of dbo.grava_alteracao_nd's parameters.
create function dbo.grava_alteracoes_nd(linhas jsonb)
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  quem varchar := dbo.usuario_carimbo(null);
begin
  perform dbo.exige_usuario();
  insert into dbo.nota_despacho_alteracoes (cod_grupoempresa, numero_nd, valor_deleted, valor_update, usuario,
                                            observacao, id_tp_motivo, id_motivo, campos_alterados)
  select l.cod_grupoempresa, l.numero_nd, l.valor_antes, l.valor_depois, quem, left(l.observacao, 1000), l.id_tp_motivo,
         l.id_motivo, left(l.campos_alterados, 1000)
    from rows from (jsonb_to_recordset(linhas) as (cod_grupoempresa integer, numero_nd integer, valor_antes numeric,
                                                    valor_depois numeric, observacao text, id_tp_motivo integer,
                                                    id_motivo integer, campos_alterados text)) with ordinality
         as l (cod_grupoempresa, numero_nd, valor_antes, valor_depois, observacao, id_tp_motivo, id_motivo,
               campos_alterados, ordem)
   order by l.ordem;
end;
$$;

-- One row of an ND's change log (dbo.grava_alteracoes_nd).
create function dbo.grava_alteracao_nd(cod_grupoempresa integer, numero_nd integer, valor_antes numeric,
                                       valor_depois numeric, observacao text, id_tp_motivo integer,
                                       id_motivo integer, campos_alterados text)
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
  perform dbo.grava_alteracoes_nd(jsonb_build_array(jsonb_build_object(
    'cod_grupoempresa', cod_grupoempresa, 'numero_nd', numero_nd, 'valor_antes', valor_antes,
    'valor_depois', valor_depois, 'observacao', observacao, 'id_tp_motivo', id_tp_motivo, 'id_motivo', id_motivo,
    'campos_alterados', campos_alterados)));
end;
$$;

-- The change log of saved changes of NDs, each ND's row before (`antes`) and after (`depois`, at
-- the same position): one row per ND with the freight total before and after, the user, the
-- reason the session holds (chosen in the reason dialog, dbo.gravamotivosessao: its description
-- and the clerk's remark) and the columns whose value changed. A save that changed nothing and
-- gave no reason leaves no row. All rows are written at once.
create function dbo.registra_alteracoes_nd(antes dbo.nota_despacho[], depois dbo.nota_despacho[])
returns void
language plpgsql as $$
declare
  comentario text;
  motivo integer;
  tipo_motivo integer;
  linhas jsonb;
begin
  if to_regclass('pg_temp.usuario') is not null then
    execute 'select u.observacao, u.id_motivo, u.id_tp_motivo from pg_temp.usuario u
              where u.id_motivo is not null limit 1'
       into comentario, motivo, tipo_motivo;
  end if;
  if motivo is not null then
    comentario := concat_ws(' - ', (select m.ds_motivo from dbo.motivos m
                                     where m.tp_motivo = tipo_motivo and m.seq = motivo),
                            nullif(btrim(comentario), ''));
  end if;
  select jsonb_agg(jsonb_build_object('cod_grupoempresa', (a.j->>'cod_grupoempresa')::integer,
                                      'numero_nd', (a.j->>'numero_nd')::integer,
                                      'valor_antes', coalesce((a.j->>'valor_tot_frete_nd')::numeric, 0),
                                      'valor_depois', coalesce((d.j->>'valor_tot_frete_nd')::numeric, 0),
                                      'observacao', comentario, 'id_tp_motivo', tipo_motivo, 'id_motivo', motivo,
                                      'campos_alterados', c.alterados)
                   order by a.i)
    into linhas
    from jsonb_array_elements(to_jsonb(antes)) with ordinality as a (j, i)
    join jsonb_array_elements(to_jsonb(depois)) with ordinality as d (j, i) on d.i = a.i
    cross join lateral (select string_agg(upper(y.key), ', ' order by y.key) as alterados
                          from jsonb_each(d.j) y
                          join jsonb_each(a.j) x on x.key = y.key
                         where x.value is distinct from y.value
                           and y.key not in ('status_transacao', 'tag', 'acao_web')) c
   where c.alterados is not null or motivo is not null;
  if linhas is not null then
    perform dbo.grava_alteracoes_nd(linhas);
  end if;
end;
$$;

-- The change log of one saved change of an ND (dbo.registra_alteracoes_nd), its row after the
-- change read from the table.
create function dbo.registra_alteracao_nd(antes dbo.nota_despacho)
returns void
language plpgsql as $$
declare
  depois dbo.nota_despacho;
begin
  select * into depois from dbo.nota_despacho nd
   where nd.cod_grupoempresa = antes.cod_grupoempresa and nd.numero_nd = antes.numero_nd;
  perform dbo.registra_alteracoes_nd(array[antes], array[depois]);
end;
$$;

-- Inserts ('I'), changes ('A') or deletes ('E') an ND header. The row comes as one JSON object
-- keyed by column names (the header has more columns than a function may have arguments);
-- keys that are not columns are ignored, and columns kept by other documents
-- (dbo.nota_despacho_coluna_externa) are never written here. A new ND without a number takes
-- the next one of its group; one with a typed number must not exist yet, and of two sessions
-- saving the same typed number at once the second is refused the same way. The in-out
-- parameters carry their columns both ways; the outputs give the saved key, the payer's
-- particular instructions (especifica_cliente) and whether redispatch is calculated at origin and destination (the
-- sender's and recipient's clients that do not block redispatch).
create function dbo.stored_iae_nota_despacho(
  tipo varchar(1), linha jsonb, session varchar(50) default null, acao_web varchar(1) default null,
  inout retornagrupo integer default null, inout retornanumero_nd integer default null,
  inout especifica_cliente varchar(255) default null, inout calc_redespacho_origem boolean default null,
  inout calc_redespacho_destino boolean default null, inout ret_msg varchar(255) default null,
  inout raiserror boolean default null, inout id_prefixo integer default null,
  inout tp_produto_perigoso boolean default null, inout embalagem_calc varchar(1) default null,
  inout embalagem_valor numeric(19,4) default null, inout nr_docto_inf varchar(25) default null,
  inout peso_real_inf double precision default null, inout peso_cubado_inf double precision default null,
  inout qt_volumes_inf integer default null, inout total_frete_inf double precision default null)
language plpgsql as $$
declare
  registro dbo.nota_despacho;
  atual dbo.nota_despacho;
  colunas text;
  pagador varchar(14);
  numero_digitado boolean;
  grupo_importacao text;
  chave_agrupamento text;
  agrupada record;
begin
  -- File import ("F"): a new note made as "I" makes it, number 0 taking the next of the series;
  -- a refusal comes back in ret_msg and leaves nothing of the note written. An NF the import's
  -- grouping hints gather with others of its group answers the note made for them instead
  -- (database/edi/functions/090_agrupamento_notfis.sql).
  if tipo = 'F' then
    grupo_importacao := linha->>'grupo_importacao';
    if grupo_importacao is not null then
      chave_agrupamento := dbo.chave_agrupamento_notfis_sessao();
      select a.cod_grupoempresa, a.numero_nd into agrupada
        from dbo.nd_agrupada_notfis(grupo_importacao, chave_agrupamento) a;
      if agrupada.numero_nd is not null then
        retornagrupo := agrupada.cod_grupoempresa;
        retornanumero_nd := agrupada.numero_nd;
        ret_msg := '';
        raiserror := false;
        return;
      end if;
    end if;
    begin
      select r.retornagrupo, r.retornanumero_nd, r.especifica_cliente, r.calc_redespacho_origem,
             r.calc_redespacho_destino, r.id_prefixo, r.tp_produto_perigoso, r.embalagem_calc,
             r.embalagem_valor, r.nr_docto_inf, r.peso_real_inf, r.peso_cubado_inf, r.qt_volumes_inf,
             r.total_frete_inf
        into retornagrupo, retornanumero_nd, especifica_cliente, calc_redespacho_origem,
             calc_redespacho_destino, id_prefixo, tp_produto_perigoso, embalagem_calc, embalagem_valor,
             nr_docto_inf, peso_real_inf, peso_cubado_inf, qt_volumes_inf, total_frete_inf
        from dbo.stored_iae_nota_despacho('I',
               case when (linha->>'numero_nd')::integer = 0 then linha - 'numero_nd' else linha end,
               session, acao_web, null, null, null, null, null, null, null, id_prefixo,
               tp_produto_perigoso, embalagem_calc, embalagem_valor, nr_docto_inf, peso_real_inf,
               peso_cubado_inf, qt_volumes_inf, total_frete_inf) r;
      perform dbo.guarda_nd_agrupada_notfis(grupo_importacao, chave_agrupamento, retornagrupo, retornanumero_nd);
      ret_msg := '';
      raiserror := false;
    exception when others then
      ret_msg := left(sqlerrm, 255);
      raiserror := true;
    end;
    return;
  end if;
  if tipo not in ('I', 'A', 'E') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  registro := jsonb_populate_record(null::dbo.nota_despacho, coalesce(linha, '{}'));
  registro.id_prefixo := stored_iae_nota_despacho.id_prefixo;
  registro.tp_produto_perigoso := coalesce(stored_iae_nota_despacho.tp_produto_perigoso, false);
  registro.embalagem_calc := coalesce(stored_iae_nota_despacho.embalagem_calc, 'N');
  registro.embalagem_valor := coalesce(stored_iae_nota_despacho.embalagem_valor, 0);
  registro.nr_docto_inf := stored_iae_nota_despacho.nr_docto_inf;
  registro.peso_real_inf := stored_iae_nota_despacho.peso_real_inf;
  registro.peso_cubado_inf := stored_iae_nota_despacho.peso_cubado_inf;
  registro.qt_volumes_inf := stored_iae_nota_despacho.qt_volumes_inf;
  registro.total_frete_inf := stored_iae_nota_despacho.total_frete_inf;
  registro.acao_web := coalesce(stored_iae_nota_despacho.acao_web, registro.acao_web, 'N');
  registro := dbo.valida_nota_despacho(tipo, registro);

  if tipo <> 'I' then
    select * into atual from dbo.nota_despacho nd
     where nd.cod_grupoempresa = registro.cod_grupoempresa and nd.numero_nd = registro.numero_nd
       for update;
    if not found then
      raise exception 'ND % não cadastrada.', dbo.chave_nd_texto(registro.cod_grupoempresa, registro.numero_nd);
    end if;
    -- A change or a deletion is made only on the row it was asked from (`versao_registro` of the
    -- row: the version the screen read when the clerk opened it); the owner's scripts may leave
    -- it out.
    if tipo in ('A', 'E') and (linha->>'versao_registro' is not null or not dbo.sessao_privilegiada()) then
      perform dbo.confere_versao_nd(registro.cod_grupoempresa, registro.numero_nd, linha->>'versao_registro');
    end if;
  end if;

  if tipo = 'E' then
    delete from dbo.nota_despacho nd
     where nd.cod_grupoempresa = registro.cod_grupoempresa and nd.numero_nd = registro.numero_nd;
  elsif tipo = 'I' then
    registro.data_prevista_entrega := coalesce(registro.data_prevista_entrega, localtimestamp(0));
    numero_digitado := registro.numero_nd is not null;
    if numero_digitado then
      perform dbo.confere_intervalo_usuario_nd(registro.numero_nd);
    end if;
    loop
      if not numero_digitado then
        registro.numero_nd := dbo.proximo_numero_nd(registro.cod_grupoempresa);
      end if;
      begin
        insert into dbo.nota_despacho select (registro).*;
        exit;
      exception when unique_violation then
        -- A typed number taken by another session (also one that committed while this insert
        -- waited for it) is refused as any taken number; an automatic number that a typed one
        -- took meanwhile gives way to the next of the series.
        if numero_digitado then
          raise exception 'ND % já cadastrada.', dbo.chave_nd_texto(registro.cod_grupoempresa, registro.numero_nd);
        end if;
      end;
    end loop;
  else
    select string_agg(quote_ident(a.attname), ', ' order by a.attnum) into colunas
      from pg_attribute a
     where a.attrelid = 'dbo.nota_despacho'::regclass and a.attnum > 0 and not a.attisdropped
       and a.attname not in ('cod_grupoempresa', 'numero_nd')
       and a.attname not in (select e.coluna from dbo.nota_despacho_coluna_externa e);
    execute format('update dbo.nota_despacho t set (%1$s) = (select %1$s from jsonb_populate_record('
                   'null::dbo.nota_despacho, $1)) where t.cod_grupoempresa = $2 and t.numero_nd = $3', colunas)
      using to_jsonb(registro), registro.cod_grupoempresa, registro.numero_nd;
    -- The status belongs to the processes that move the note on (AWB, manifest, delivery...);
    -- this screen writes it only for a reversal ("C") and for a stored "W" opened for change.
    if registro.status = 'C' or atual.status = 'W' then
      update dbo.nota_despacho nd set status = registro.status
       where nd.cod_grupoempresa = registro.cod_grupoempresa and nd.numero_nd = registro.numero_nd;
    end if;
    perform dbo.registra_alteracao_nd(atual);
  end if;

  retornagrupo := registro.cod_grupoempresa;
  retornanumero_nd := registro.numero_nd;
  id_prefixo := registro.id_prefixo;
  tp_produto_perigoso := registro.tp_produto_perigoso;
  embalagem_calc := registro.embalagem_calc;
  embalagem_valor := registro.embalagem_valor;
  nr_docto_inf := registro.nr_docto_inf;
  peso_real_inf := registro.peso_real_inf;
  peso_cubado_inf := registro.peso_cubado_inf;
  qt_volumes_inf := registro.qt_volumes_inf;
  total_frete_inf := registro.total_frete_inf;
  raiserror := false;
  ret_msg := null;
  if tipo = 'E' then
    especifica_cliente := null;
    calc_redespacho_origem := false;
    calc_redespacho_destino := false;
    return;
  end if;
  pagador := case registro.cif_fob when 'C' then registro.rem_cod_cnpj_cpf
                                   when 'F' then registro.dest_cod_cnpj_cpf
                                   when 'T' then registro.ter_cod_cnpj_cpf end;
  select nullif(btrim(c.especifica_cliente), '') into especifica_cliente
    from dbo.cliente c where c.codigo_cnpj_cpf = pagador;
  calc_redespacho_origem := coalesce((select not c.bloqueia_redespacho from dbo.cliente c
                                       where c.codigo_cnpj_cpf = registro.rem_cod_cnpj_cpf), true);
  calc_redespacho_destino := coalesce((select not c.bloqueia_redespacho from dbo.cliente c
                                        where c.codigo_cnpj_cpf = registro.dest_cod_cnpj_cpf), true);
end;
$$;

-- Marks the last save of an ND complete ("OK") or interrupted ("ERRO").
create function dbo.stored_iae_nota_despacho_transacao(cod_grupoempresa integer, numero_nd integer,
                                                       status_transacao varchar(4))
returns void
language plpgsql as $$
begin
  if status_transacao is null or status_transacao not in ('OK', 'ERRO') then
    raise exception 'Situação de gravação inválida: %.', status_transacao;
  end if;
  update dbo.nota_despacho nd set status_transacao = stored_iae_nota_despacho_transacao.status_transacao
   where nd.cod_grupoempresa = stored_iae_nota_despacho_transacao.cod_grupoempresa
     and nd.numero_nd = stored_iae_nota_despacho_transacao.numero_nd;
  if not found then
    raise exception 'ND % não cadastrada.',
      dbo.chave_nd_texto(stored_iae_nota_despacho_transacao.cod_grupoempresa,
                         stored_iae_nota_despacho_transacao.numero_nd);
  end if;
end;
$$;

-- Locks the header of an ND for a change of its rows (the rows of one ND are numbered under
-- this lock); refuses an ND that does not exist.
create function dbo.trava_nota_despacho(grupo integer, numero integer)
returns void
language plpgsql as $$
begin
  perform 1 from dbo.nota_despacho nd where nd.cod_grupoempresa = grupo and nd.numero_nd = numero for update;
  if not found then
    raise exception 'ND % não cadastrada.', dbo.chave_nd_texto(grupo, numero);
  end if;
end;
$$;

-- Inserts, changes or deletes an NF row of an ND. A new row without a sequence takes the next
-- one of its ND. `calcula_totais` answers whether the ND's NF total and count no longer match
-- its rows, so that the caller recalculates the totals.
create function dbo.stored_iae_nota_despacho_notafiscal(
  tipo varchar(1), cod_grupoempresa integer, numero_nd integer, sequencia_notafiscal integer,
  numero_notafiscal varchar(9), data_notafiscal date, valor_notafiscal numeric(19,4), serie_nf varchar(3),
  notas varchar(1000), nf integer, cd_danfe varchar(44), dt_inclusao timestamp, tp_complemento varchar(1),
  qt_volumes integer, nr_doctovol varchar(25), session varchar(50) default null,
  acao_web varchar(1) default null, inout retornagrupo integer default null,
  inout retornanumero_nd integer default null, inout retornasequencia_nf integer default null,
  inout calcula_totais boolean default null, inout ret_msg varchar(255) default null)
language plpgsql as $$
declare
  grupo integer := stored_iae_nota_despacho_notafiscal.cod_grupoempresa;
  numero integer := stored_iae_nota_despacho_notafiscal.numero_nd;
  sequencia integer := stored_iae_nota_despacho_notafiscal.sequencia_notafiscal;
begin
  if tipo not in ('I', 'A', 'E') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  perform dbo.trava_nota_despacho(grupo, numero);
  if tipo = 'I' then
    if sequencia is null then
      select coalesce(max(n.sequencia_notafiscal), 0) + 1 into sequencia from dbo.nota_despacho_notafiscal n
       where n.cod_grupoempresa = grupo and n.numero_nd = numero;
    end if;
    insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal,
      numero_notafiscal, data_notafiscal, valor_notafiscal, serie_nf, notas, nf, cd_danfe, dt_inclusao,
      tp_complemento, qt_volumes, nr_doctovol)
    values (grupo, numero, sequencia, stored_iae_nota_despacho_notafiscal.numero_notafiscal,
      stored_iae_nota_despacho_notafiscal.data_notafiscal, coalesce(stored_iae_nota_despacho_notafiscal.valor_notafiscal, 0),
      stored_iae_nota_despacho_notafiscal.serie_nf, stored_iae_nota_despacho_notafiscal.notas,
      stored_iae_nota_despacho_notafiscal.nf, stored_iae_nota_despacho_notafiscal.cd_danfe,
      coalesce(stored_iae_nota_despacho_notafiscal.dt_inclusao, localtimestamp(0)),
      stored_iae_nota_despacho_notafiscal.tp_complemento, stored_iae_nota_despacho_notafiscal.qt_volumes,
      stored_iae_nota_despacho_notafiscal.nr_doctovol);
  elsif tipo = 'A' then
    update dbo.nota_despacho_notafiscal n
       set numero_notafiscal = stored_iae_nota_despacho_notafiscal.numero_notafiscal,
           data_notafiscal = stored_iae_nota_despacho_notafiscal.data_notafiscal,
           valor_notafiscal = coalesce(stored_iae_nota_despacho_notafiscal.valor_notafiscal, 0),
           serie_nf = stored_iae_nota_despacho_notafiscal.serie_nf,
           notas = stored_iae_nota_despacho_notafiscal.notas,
           nf = stored_iae_nota_despacho_notafiscal.nf,
           cd_danfe = stored_iae_nota_despacho_notafiscal.cd_danfe,
           tp_complemento = stored_iae_nota_despacho_notafiscal.tp_complemento,
           qt_volumes = stored_iae_nota_despacho_notafiscal.qt_volumes,
           nr_doctovol = stored_iae_nota_despacho_notafiscal.nr_doctovol
     where n.cod_grupoempresa = grupo and n.numero_nd = numero and n.sequencia_notafiscal = sequencia;
    if not found then
      raise exception 'Nota Fiscal % da ND % não cadastrada.', sequencia, dbo.chave_nd_texto(grupo, numero);
    end if;
  else
    delete from dbo.nota_despacho_notafiscal n
     where n.cod_grupoempresa = grupo and n.numero_nd = numero and n.sequencia_notafiscal = sequencia;
    if not found then
      raise exception 'Nota Fiscal % da ND % não cadastrada.', sequencia, dbo.chave_nd_texto(grupo, numero);
    end if;
  end if;
  retornagrupo := grupo;
  retornanumero_nd := numero;
  retornasequencia_nf := sequencia;
  ret_msg := null;
  select nd.valor_tot_nota_fiscal is distinct from coalesce(t.total, 0)
         or nd.qt_tot_nota_fiscal is distinct from t.quantidade
    into calcula_totais
    from dbo.nota_despacho nd
    cross join lateral (select sum(n.valor_notafiscal) as total, count(*)::integer as quantidade
                          from dbo.nota_despacho_notafiscal n
                         where n.cod_grupoempresa = grupo and n.numero_nd = numero) t
   where nd.cod_grupoempresa = grupo and nd.numero_nd = numero;
end;
$$;

-- Inserts ('I') or deletes ('E') a customer order of an ND. A new order without a sequence
-- takes the next one of its ND; its value may not be negative.
create function dbo.stored_iae_nota_despacho_pedido(tipo varchar(1), cod_grupoempresa integer, numero_nd integer,
  sequencia_pedido integer, numero_pedido varchar(30), data_pedido date, valor_pedido numeric(19,4))
returns integer
language plpgsql as $$
declare
  grupo integer := stored_iae_nota_despacho_pedido.cod_grupoempresa;
  numero integer := stored_iae_nota_despacho_pedido.numero_nd;
  sequencia integer := stored_iae_nota_despacho_pedido.sequencia_pedido;
begin
  if tipo not in ('I', 'E') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  perform dbo.trava_nota_despacho(grupo, numero);
  if tipo = 'E' then
    delete from dbo.nota_despacho_pedido p
     where p.cod_grupoempresa = grupo and p.numero_nd = numero and p.sequencia_pedido = sequencia;
    if not found then
      raise exception 'Pedido % da ND % não cadastrado.', sequencia, dbo.chave_nd_texto(grupo, numero);
    end if;
    return sequencia;
  end if;
  if coalesce(valor_pedido, 0) < 0 then
    raise exception 'O valor do pedido % não pode ser negativo.', numero_pedido;
  end if;
  if sequencia is null then
    select coalesce(max(p.sequencia_pedido), 0) + 1 into sequencia from dbo.nota_despacho_pedido p
     where p.cod_grupoempresa = grupo and p.numero_nd = numero;
  end if;
  insert into dbo.nota_despacho_pedido (cod_grupoempresa, numero_nd, sequencia_pedido, nr_pedido, data_pedido,
                                        valor_pedido)
  values (grupo, numero, sequencia, btrim(numero_pedido), data_pedido, valor_pedido);
  return sequencia;
end;
$$;

-- Inserts, changes or deletes a cubage row of an ND. A new row without a sequence takes the
-- next one of its ND. Measures and quantities may not be negative.
create function dbo.stored_iae_nota_despacho_cubagem(
  tipo varchar(1), cod_grupoempresa integer, numero_nd integer, sequencia_cubagem integer,
  sig_cubagem varchar(2), peso_real numeric(19,4), comprimento integer, altura integer, largura integer,
  qtde_volume integer, padrao_cubagem varchar(3), tot_peso_cubado numeric(19,4), total_qtde_cub numeric(19,4),
  session varchar(50) default null, acao_web varchar(1) default null, inout retornagrupo integer default null,
  inout retornanumero_nd integer default null, inout retornasequencia_cub integer default null)
language plpgsql as $$
declare
  grupo integer := stored_iae_nota_despacho_cubagem.cod_grupoempresa;
  numero integer := stored_iae_nota_despacho_cubagem.numero_nd;
  sequencia integer := stored_iae_nota_despacho_cubagem.sequencia_cubagem;
begin
  if tipo not in ('I', 'A', 'E') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  perform dbo.trava_nota_despacho(grupo, numero);
  if tipo <> 'E' and (least(stored_iae_nota_despacho_cubagem.comprimento, stored_iae_nota_despacho_cubagem.altura,
                            stored_iae_nota_despacho_cubagem.largura, stored_iae_nota_despacho_cubagem.qtde_volume) < 0
                      or stored_iae_nota_despacho_cubagem.peso_real < 0) then
    raise exception 'Medidas, quantidade e peso da cubagem não podem ser negativos.';
  end if;
  if tipo = 'I' then
    if sequencia is null then
      select coalesce(max(c.sequencia_cubagem), 0) + 1 into sequencia from dbo.nota_despacho_cubagem c
       where c.cod_grupoempresa = grupo and c.numero_nd = numero;
    end if;
    insert into dbo.nota_despacho_cubagem (cod_grupoempresa, numero_nd, sequencia_cubagem, sig_cubagem, peso_real,
      comprimento, altura, largura, qtde_volume, padrao_cubagem, tot_peso_cubado, total_qtde_cub)
    values (grupo, numero, sequencia, stored_iae_nota_despacho_cubagem.sig_cubagem,
      stored_iae_nota_despacho_cubagem.peso_real, stored_iae_nota_despacho_cubagem.comprimento,
      stored_iae_nota_despacho_cubagem.altura, stored_iae_nota_despacho_cubagem.largura,
      stored_iae_nota_despacho_cubagem.qtde_volume, stored_iae_nota_despacho_cubagem.padrao_cubagem,
      stored_iae_nota_despacho_cubagem.tot_peso_cubado, stored_iae_nota_despacho_cubagem.total_qtde_cub);
  elsif tipo = 'A' then
    update dbo.nota_despacho_cubagem c
       set sig_cubagem = stored_iae_nota_despacho_cubagem.sig_cubagem,
           peso_real = stored_iae_nota_despacho_cubagem.peso_real,
           comprimento = stored_iae_nota_despacho_cubagem.comprimento,
           altura = stored_iae_nota_despacho_cubagem.altura,
           largura = stored_iae_nota_despacho_cubagem.largura,
           qtde_volume = stored_iae_nota_despacho_cubagem.qtde_volume,
           padrao_cubagem = stored_iae_nota_despacho_cubagem.padrao_cubagem,
           tot_peso_cubado = stored_iae_nota_despacho_cubagem.tot_peso_cubado,
           total_qtde_cub = stored_iae_nota_despacho_cubagem.total_qtde_cub
     where c.cod_grupoempresa = grupo and c.numero_nd = numero and c.sequencia_cubagem = sequencia;
    if not found then
      raise exception 'Cubagem % da ND % não cadastrada.', sequencia, dbo.chave_nd_texto(grupo, numero);
    end if;
  else
    delete from dbo.nota_despacho_cubagem c
     where c.cod_grupoempresa = grupo and c.numero_nd = numero and c.sequencia_cubagem = sequencia;
    if not found then
      raise exception 'Cubagem % da ND % não cadastrada.', sequencia, dbo.chave_nd_texto(grupo, numero);
    end if;
  end if;
  retornagrupo := grupo;
  retornanumero_nd := numero;
  retornasequencia_cub := sequencia;
end;
$$;

-- The vehicle classes of an ND whose surcharge set charges per vehicle class.
create function dbo.valida_nota_despacho_veiculo_classificacao(tipo varchar,
                                                               linha dbo.nota_despacho_veiculo_classificacao)
returns dbo.nota_despacho_veiculo_classificacao
language plpgsql as $$
begin
  perform dbo.trava_nota_despacho(linha.cod_grupoempresa, linha.numero_nd);
  if tipo = 'E' then
    return linha;
  end if;
  linha.sig_veiculo_classificacao := upper(btrim(linha.sig_veiculo_classificacao));
  if coalesce(linha.sig_veiculo_classificacao, '') = '' then
    raise exception 'Informe a classificação do veículo.';
  end if;
  if coalesce(linha.qtde, 0) <= 0 then
    raise exception 'A quantidade de veículos deve ser maior que zero.';
  end if;
  if linha.nr_viagem is not null and linha.nr_viagem <= 0 then
    raise exception 'O número de viagens deve ser maior que zero.';
  end if;
  return linha;
end;
$$;

do $$ begin perform dbo.cria_stored_iae('dbo.nota_despacho_veiculo_classificacao', 'retornagrupo',
                                   'Classificação de veículo da ND'); end $$;

-- Inserts, changes or deletes a payment instalment of an ND paid at issue. A new instalment
-- without a sequence takes the next one of its ND; its value may not be negative. The due date is
-- kept as typed.
create function dbo.stored_iae_notadespacho_pgto(
  tipo varchar(1), cod_grupoempresa integer, numero_nd integer, parcel_seq integer, cond_pgto varchar(1),
  parcel_valor numeric(19,4), parcel_vencimento varchar(10), parcel_num_cheque varchar(10) default null,
  inout retornagrupo integer default null, inout retornanumero_nd integer default null,
  inout retornaparcel_seq integer default null)
language plpgsql as $$
declare
  grupo integer := stored_iae_notadespacho_pgto.cod_grupoempresa;
  numero integer := stored_iae_notadespacho_pgto.numero_nd;
  sequencia integer := stored_iae_notadespacho_pgto.parcel_seq;
begin
  if tipo is null or tipo not in ('I', 'A', 'E') then
    raise exception 'Tipo de operação inválido: %.', coalesce(tipo, '(nulo)');
  end if;
  perform dbo.trava_nota_despacho(grupo, numero);
  if tipo <> 'E' and stored_iae_notadespacho_pgto.parcel_valor < 0 then
    raise exception 'O valor da parcela não pode ser negativo.';
  end if;
  if tipo = 'I' then
    if sequencia is null then
      select coalesce(max(p.parcel_seq), 0) + 1 into sequencia from dbo.nota_despacho_pgto p
       where p.cod_grupoempresa = grupo and p.numero_nd = numero;
    end if;
    insert into dbo.nota_despacho_pgto (cod_grupoempresa, numero_nd, parcel_seq, cond_pgto, parcel_valor,
                                        parcel_vencimento, parcel_num_cheque)
    values (grupo, numero, sequencia, stored_iae_notadespacho_pgto.cond_pgto, stored_iae_notadespacho_pgto.parcel_valor,
            stored_iae_notadespacho_pgto.parcel_vencimento, stored_iae_notadespacho_pgto.parcel_num_cheque);
  elsif tipo = 'A' then
    update dbo.nota_despacho_pgto p
       set cond_pgto = stored_iae_notadespacho_pgto.cond_pgto,
           parcel_valor = stored_iae_notadespacho_pgto.parcel_valor,
           parcel_vencimento = stored_iae_notadespacho_pgto.parcel_vencimento,
           parcel_num_cheque = stored_iae_notadespacho_pgto.parcel_num_cheque
     where p.cod_grupoempresa = grupo and p.numero_nd = numero and p.parcel_seq = sequencia;
  else
    delete from dbo.nota_despacho_pgto p
     where p.cod_grupoempresa = grupo and p.numero_nd = numero and p.parcel_seq = sequencia;
  end if;
  if tipo <> 'I' and not found then
    raise exception 'Parcela % da ND % não cadastrada.', sequencia, dbo.chave_nd_texto(grupo, numero);
  end if;
  retornagrupo := grupo;
  retornanumero_nd := numero;
  retornaparcel_seq := sequencia;
end;
$$;
