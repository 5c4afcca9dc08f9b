-- Appends one row to the cargo history of a document and answers its id: the program's role
-- writes the history only through here. The user is the bound one (`preserva_usua`, the user of
-- an imported event, counts only for scripts: see dbo.usuario_carimbo); the time of writing is
-- now, unless `preserva_data_hora_historico` keeps that of an imported event. An occurrence record
-- passes its key and occurrence code.
create function dbo.stored_incluir_historico_cargas(
  numero_remessa integer, tp_remessa varchar(1), cod_grupoempresa integer, data_hora timestamp,
  numero_doc varchar(20), responsavel varchar(30), sig_origem varchar(3), sig_destino varchar(3),
  generico1 varchar(50), generico2 varchar(50), importa_exporta varchar(1), preserva_usua varchar(10),
  preserva_data_hora_historico timestamp, envio varchar(1), cod_historico_carga integer,
  cod_grp_rol integer default null, numero_rol integer default null, codigo_ocorr varchar(2) default null,
  out ret_id bigint)
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
  perform dbo.exige_usuario();
  if numero_remessa is null or coalesce(tp_remessa, '') not in ('E', 'C', 'A') or cod_grupoempresa is null then
    raise exception 'Documento do histórico de carga incompleto (%, %, %).', tp_remessa, cod_grupoempresa, numero_remessa;
  end if;
  insert into dbo.historico_carga (tipo, cod_grupoempresa, numero, data_hora, cod_ocorrencia, usuario, numero_doc,
                                   responsavel, sig_origem, sig_destino, generico1, generico2, importa_exporta, envio,
                                   data_hora_historico, cod_grp_rol, numero_rol, codigo_ocorr)
  values (tp_remessa, cod_grupoempresa, numero_remessa, coalesce(data_hora, localtimestamp(0)), cod_historico_carga,
          dbo.usuario_carimbo(preserva_usua), nullif(btrim(numero_doc), ''),
          nullif(btrim(responsavel), ''), nullif(btrim(sig_origem), ''), nullif(btrim(sig_destino), ''),
          nullif(generico1, ''), nullif(generico2, ''), nullif(importa_exporta, ''), coalesce(nullif(envio, ''), 'N'),
          coalesce(preserva_data_hora_historico, localtimestamp(0)), cod_grp_rol, numero_rol,
          nullif(btrim(codigo_ocorr), ''))
  returning id into ret_id;
end $$;
