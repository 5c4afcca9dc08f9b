-- Attaching files to a record (an invoice, a purchase order) and removing them.

-- The name an attached file is kept under: the typed name without its folders, trimmed.
create function dbo.nome_arquivo_vinculado(nome varchar)
returns varchar(255)
language sql immutable as $$
  select left(btrim(regexp_replace(coalesce(nome, ''), '^.*[/\\]', '')), 255)
$$;

-- Refuses a file to attach that has no content or no name.
create function dbo.exige_arquivo_vinculado(conteudo bytea, nome varchar)
returns void
language plpgsql immutable as $$
begin
  if conteudo is null then
    raise exception 'Informe o arquivo a ser vinculado!';
  end if;
  if nome = '' then
    raise exception 'Nome do arquivo não informado.';
  end if;
end;
$$;

-- Attaches a file to an invoice ("I": the next sequence of the invoice, numbered under a lock on
-- the invoice so that two clerks attaching at once get their own numbers) or removes one ("E", by
-- its sequence). Who attached it and when are the session's user and the server's clock. The
-- invoice's key comes back for the screen to list its files again.
create function dbo.stored_iae_fatura_arquivos(
  tipo              varchar(1),
  cod_grupoempresa  integer,
  numero_fat        integer,
  id_seq            integer,
  ole_doc           bytea,
  ole_filename      varchar(255),
  id_tp_doc         integer,
  dt_inclusao       timestamp,
  ds_user           varchar(15),
  out ret_cod_grupoempresa  integer,
  out ret_numero_fat        integer)
language plpgsql as $$
declare
  nome varchar(255) := dbo.nome_arquivo_vinculado(stored_iae_fatura_arquivos.ole_filename);
begin
  if tipo = 'I' then
    perform 1 from dbo.fatura f
     where f.cod_grupoempresa = stored_iae_fatura_arquivos.cod_grupoempresa
       and f.numero_fat = stored_iae_fatura_arquivos.numero_fat
       for update;
    if not found then
      raise exception 'Fatura não cadastrada.';
    end if;
    perform dbo.exige_arquivo_vinculado(ole_doc, nome);
    insert into korvelta_check_list.fatura_arquivos
      (cod_grupoempresa, numero_fat, id_seq, ole_doc, ole_filename, id_tp_doc, dt_inclusao, ds_user)
    select stored_iae_fatura_arquivos.cod_grupoempresa, stored_iae_fatura_arquivos.numero_fat,
           coalesce(max(a.id_seq), 0) + 1, stored_iae_fatura_arquivos.ole_doc, nome,
           stored_iae_fatura_arquivos.id_tp_doc, localtimestamp(0), left(dbo.getusuariosessao(), 15)
      from korvelta_check_list.fatura_arquivos a
     where a.cod_grupoempresa = stored_iae_fatura_arquivos.cod_grupoempresa
       and a.numero_fat = stored_iae_fatura_arquivos.numero_fat;
  elsif tipo = 'E' then
    delete from korvelta_check_list.fatura_arquivos a
     where a.cod_grupoempresa = stored_iae_fatura_arquivos.cod_grupoempresa
       and a.numero_fat = stored_iae_fatura_arquivos.numero_fat
       and a.id_seq = stored_iae_fatura_arquivos.id_seq;
  else
    raise exception 'Tipo de operação inválido: %', tipo;
  end if;
  ret_cod_grupoempresa := stored_iae_fatura_arquivos.cod_grupoempresa;
  ret_numero_fat := stored_iae_fatura_arquivos.numero_fat;
end;
$$;

-- Attaches a file to a purchase order ("I": the next sequence of the order, numbered under a lock
-- on the order) or removes one ("E", by its sequence), as for an invoice's files. The order's id
-- comes back for the screen to list its files again.
create function dbo.stored_iae_centro_de_custo_ordem_de_compra_arquivos(
  tipo          varchar(1),
  id_oc         integer,
  id_seq        integer,
  ole_doc       bytea,
  ole_filename  varchar(255),
  id_tp_doc     integer,
  dt_inclusao   timestamp,
  ds_user       varchar(15),
  out ret_id_oc integer)
language plpgsql as $$
declare
  nome varchar(255) := dbo.nome_arquivo_vinculado(stored_iae_centro_de_custo_ordem_de_compra_arquivos.ole_filename);
begin
  if tipo = 'I' then
    perform 1 from dbo.centro_de_custo_ordem_de_compra o
     where o.id_oc = stored_iae_centro_de_custo_ordem_de_compra_arquivos.id_oc
       for update;
    if not found then
      raise exception 'Ordem de compra não cadastrada.';
    end if;
    perform dbo.exige_arquivo_vinculado(ole_doc, nome);
    insert into korvelta_check_list.centro_de_custo_ordem_de_compra_arquivos
      (id_oc, id_seq, ole_doc, ole_filename, id_tp_doc, dt_inclusao, ds_user)
    select stored_iae_centro_de_custo_ordem_de_compra_arquivos.id_oc, coalesce(max(a.id_seq), 0) + 1,
           stored_iae_centro_de_custo_ordem_de_compra_arquivos.ole_doc, nome,
           stored_iae_centro_de_custo_ordem_de_compra_arquivos.id_tp_doc, localtimestamp(0),
           left(dbo.getusuariosessao(), 15)
      from korvelta_check_list.centro_de_custo_ordem_de_compra_arquivos a
     where a.id_oc = stored_iae_centro_de_custo_ordem_de_compra_arquivos.id_oc;
  elsif tipo = 'E' then
    delete from korvelta_check_list.centro_de_custo_ordem_de_compra_arquivos a
     where a.id_oc = stored_iae_centro_de_custo_ordem_de_compra_arquivos.id_oc
       and a.id_seq = stored_iae_centro_de_custo_ordem_de_compra_arquivos.id_seq;
  else
    raise exception 'Tipo de operação inválido: %', tipo;
  end if;
  ret_id_oc := stored_iae_centro_de_custo_ordem_de_compra_arquivos.id_oc;
end;
$$;
