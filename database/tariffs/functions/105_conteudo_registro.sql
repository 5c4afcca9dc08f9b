-- Record procedures of the contents, packagings, operation modals and result-analysis
-- operations, and of the links of a content to its packagings and modals.

-- A description is kept trimmed and in capitals; a blank one is refused.
create function dbo.descricao_exigida(texto varchar, rotulo text)
returns varchar
language plpgsql immutable as $$
begin
  if coalesce(btrim(texto), '') = '' then
    raise exception '% não informada.', rotulo;
  end if;
  return upper(btrim(texto));
end;
$$;

-- Contents: the description in capitals; the inclusion stamps are set on insert and kept on a
-- change, the change stamps set on a change.
create function dbo.valida_conteudo(tipo varchar, linha dbo.conteudo)
returns dbo.conteudo
language plpgsql as $$
begin
  if tipo = 'E' then
    return linha;
  end if;
  linha.ds_conteudo := dbo.descricao_exigida(linha.ds_conteudo, 'Descrição do conteúdo');
  if tipo = 'I' then
    -- A content being typed shows id 0 until the database gives it one.
    linha.id_conteudo := nullif(linha.id_conteudo, 0);
    linha.dt_inclusao := localtimestamp;
    linha.usua_inclusao := left(dbo.getusuariosessao(), 15);
  else
    select c.dt_inclusao, c.usua_inclusao into linha.dt_inclusao, linha.usua_inclusao
      from dbo.conteudo c where c.id_conteudo = linha.id_conteudo;
    linha.dt_alteracao := localtimestamp;
    linha.usua_alteracao := left(dbo.getusuariosessao(), 15);
  end if;
  return linha;
end;
$$;
do $$ begin
  perform dbo.cria_stored_iae('dbo.conteudo', 'ret_id_conteudo', 'Conteúdo',
                              array['dt_inclusao', 'usua_inclusao', 'dt_alteracao', 'usua_alteracao']);
end $$;

create function dbo.valida_embalagem(tipo varchar, linha dbo.embalagem)
returns dbo.embalagem
language plpgsql as $$
begin
  if tipo <> 'E' then
    linha.ds_embalagem := dbo.descricao_exigida(linha.ds_embalagem, 'Descrição da embalagem');
    linha.ds_embalagem_ing := nullif(upper(btrim(linha.ds_embalagem_ing)), '');
  end if;
  return linha;
end;
$$;
do $$ begin perform dbo.cria_stored_iae('dbo.embalagem', 'ret_id_embalagem', 'Embalagem'); end $$;

create function dbo.valida_operacao_modal(tipo varchar, linha dbo.operacao_modal)
returns dbo.operacao_modal
language plpgsql as $$
begin
  if tipo <> 'E' then
    linha.ds_modal := dbo.descricao_exigida(linha.ds_modal, 'Descrição do modal');
  end if;
  return linha;
end;
$$;
do $$ begin perform dbo.cria_stored_iae('dbo.operacao_modal', 'ret_id_modal', 'Operação Modal'); end $$;

create function dbo.valida_operacao_analise_resultado(tipo varchar, linha dbo.operacao_analise_resultado)
returns dbo.operacao_analise_resultado
language plpgsql as $$
begin
  if tipo <> 'E' then
    linha.ds_analise_resultado := dbo.descricao_exigida(linha.ds_analise_resultado, 'Descrição da operação');
    linha.confretar := upper(coalesce(nullif(btrim(linha.confretar), ''), 'S'));
    linha.analise_modal := upper(coalesce(nullif(btrim(linha.analise_modal), ''), 'S'));
  end if;
  return linha;
end;
$$;
do $$ begin
  perform dbo.cria_stored_iae('dbo.operacao_analise_resultado', 'ret_id_analise_resultado',
                              'Operação - Análise de Resultado');
end $$;

-- A link needs a saved content: an id still 0 (a content being typed) is refused, so that no
-- link is ever written against a content that does not exist yet.
create function dbo.exige_conteudo_gravado(id_conteudo integer)
returns void
language plpgsql as $$
begin
  if coalesce(id_conteudo, 0) = 0
     or not exists (select 1 from dbo.conteudo c where c.id_conteudo = exige_conteudo_gravado.id_conteudo) then
    raise exception 'Grave o conteúdo antes de vincular embalagens ou modais.';
  end if;
end;
$$;

-- Links ("I") or unlinks ("E") a packaging and a content; linking twice keeps one link.
create function dbo.stored_iae_conteudo_embalagem(tipo varchar(1), id_conteudo integer, id_embalagem integer,
                                                  session varchar(50) default null,
                                                  acao_web varchar(1) default null,
                                                  inout ret_id_conteudo integer default null)
language plpgsql as $$
begin
  perform dbo.exige_conteudo_gravado(stored_iae_conteudo_embalagem.id_conteudo);
  if stored_iae_conteudo_embalagem.tipo = 'I' then
    if not exists (select 1 from dbo.embalagem e where e.id_embalagem = stored_iae_conteudo_embalagem.id_embalagem) then
      raise exception 'Embalagem não cadastrada.';
    end if;
    insert into dbo.conteudo_embalagem (id_conteudo, id_embalagem)
    values (stored_iae_conteudo_embalagem.id_conteudo, stored_iae_conteudo_embalagem.id_embalagem)
    on conflict do nothing;
  elsif stored_iae_conteudo_embalagem.tipo = 'E' then
    delete from dbo.conteudo_embalagem ce
     where ce.id_conteudo = stored_iae_conteudo_embalagem.id_conteudo
       and ce.id_embalagem = stored_iae_conteudo_embalagem.id_embalagem;
  else
    raise exception 'Tipo de operação inválido: %.', stored_iae_conteudo_embalagem.tipo;
  end if;
  ret_id_conteudo := stored_iae_conteudo_embalagem.id_conteudo;
end;
$$;

-- Links ("I") or unlinks ("E") an operation modal and a content.
create function dbo.stored_iae_conteudo_modal(tipo varchar(1), id_conteudo integer, id_modal integer,
                                              session varchar(50) default null,
                                              acao_web varchar(1) default null,
                                              inout ret_id_conteudo integer default null,
                                              inout ret_msg varchar(255) default null)
language plpgsql as $$
begin
  perform dbo.exige_conteudo_gravado(stored_iae_conteudo_modal.id_conteudo);
  if stored_iae_conteudo_modal.tipo = 'I' then
    if not exists (select 1 from dbo.operacao_modal m where m.id_modal = stored_iae_conteudo_modal.id_modal) then
      raise exception 'Operação modal não cadastrada.';
    end if;
    insert into dbo.conteudo_modal (id_conteudo, id_modal)
    values (stored_iae_conteudo_modal.id_conteudo, stored_iae_conteudo_modal.id_modal)
    on conflict do nothing;
  elsif stored_iae_conteudo_modal.tipo = 'E' then
    delete from dbo.conteudo_modal cm
     where cm.id_conteudo = stored_iae_conteudo_modal.id_conteudo
       and cm.id_modal = stored_iae_conteudo_modal.id_modal;
  else
    raise exception 'Tipo de operação inválido: %.', stored_iae_conteudo_modal.tipo;
  end if;
  ret_id_conteudo := stored_iae_conteudo_modal.id_conteudo;
  ret_msg := null;
end;
$$;
