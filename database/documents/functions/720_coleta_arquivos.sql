-- Files attached to a pick-up: attached ("I"), reclassified ("A": only the document type; the
-- bytes, the name and the key stay) or removed ("E"). Who did it is the session's user. The
-- pick-up's key comes back for the screen to list its files again.
create function dbo.stored_iae_coleta_arquivos(
  tipo              varchar(1),
  id_seq            integer,
  cod_grupoempresa  integer,
  numero_coleta     integer,
  nome_arquivo      varchar(255),
  arquivo           bytea,
  usuario           varchar(10),
  id_docto          integer,
  out ret_cod_grupoempresa  integer,
  out ret_numero_coleta     integer)
language plpgsql as $$
declare
  nome varchar(255) := dbo.nome_arquivo_vinculado(stored_iae_coleta_arquivos.nome_arquivo);
  quem varchar(10) := left(coalesce(dbo.getusuariosessao(), stored_iae_coleta_arquivos.usuario), 10);
begin
  if tipo = 'I' then
    if not exists (select 1 from dbo.coleta c
                    where c.cod_grupoempresa = stored_iae_coleta_arquivos.cod_grupoempresa
                      and c.numero_coleta = stored_iae_coleta_arquivos.numero_coleta) then
      raise exception 'Coleta % - % não cadastrada.', cod_grupoempresa, numero_coleta;
    end if;
    perform dbo.exige_arquivo_vinculado(arquivo, nome);
    insert into dbo.coleta_arquivos (cod_grupoempresa, numero_coleta, nome_arquivo, arquivo, dt_inclusao, usuario,
                                     id_docto)
    values (stored_iae_coleta_arquivos.cod_grupoempresa, stored_iae_coleta_arquivos.numero_coleta, nome,
            stored_iae_coleta_arquivos.arquivo, localtimestamp(0), quem, stored_iae_coleta_arquivos.id_docto);
  elsif tipo = 'A' then
    update dbo.coleta_arquivos a
       set id_docto = stored_iae_coleta_arquivos.id_docto, usuario = quem
     where a.id_seq = stored_iae_coleta_arquivos.id_seq;
    if not found then
      raise exception 'Arquivo da coleta não cadastrado.';
    end if;
  elsif tipo = 'E' then
    delete from dbo.coleta_arquivos a
     where a.id_seq = stored_iae_coleta_arquivos.id_seq;
  else
    raise exception 'Tipo de operação inválido: %', tipo;
  end if;
  ret_cod_grupoempresa := stored_iae_coleta_arquivos.cod_grupoempresa;
  ret_numero_coleta := stored_iae_coleta_arquivos.numero_coleta;
end;
$$;
