-- The follow-up panel of a document: its cargo history with a readable result per event, the
-- events imported from the document's waybills and manifests, the search of the document behind
-- an event, and the comments of dispatch notes and pick-ups.

-- Whether a text is a number: an integer, or a decimal with "." or ",".
create function dbo.acompanhamento_numerico(texto varchar)
returns boolean
language sql immutable as $$
  select coalesce(btrim(texto), '') ~ '^[+-]?[0-9]+([.,][0-9]+)?$'
$$;

-- What an event of the cargo history says on the panel, by its history code.
create function dbo.acompanhamento_resultado(cod integer, doc varchar, sig_origem varchar, responsavel varchar)
returns varchar
language sql immutable as $$
  select (case
    when cod in (1, 2, 10) then 'nºDoc ' || coalesce(doc, '')
    when cod in (3, 12) then 'ROL/RO nº ' || coalesce(doc, '') || ' - Liquidado'
    when cod in (4, 13) then 'ROL nº ' || coalesce(doc, '') || ' - Trânsito'
    when cod between 5 and 9 or cod in (15, 17, 18, 20, 33) or cod between 25 and 29 then '-'
    when cod = 11 then case when dbo.acompanhamento_numerico(doc) then 'nºDoc ' || doc else coalesce(doc, '') end
    -- The system keeps no register of cancellations with remarks of their own (a reversal keeps its
    -- reason on the note), so a cancellation event shows its document text.
    when cod = 14 then coalesce(doc, '')
    when cod = 16 then case when btrim(coalesce(doc, '')) = '0' then '-' else coalesce(doc, '') end
    when cod in (19, 21) then 'AWB nº ' || coalesce(doc, '')
    when cod in (22, 42) then 'ROL nº ' || coalesce(doc, '')
    when cod = 24 then 'ND Nº ' || coalesce(doc, '')
    when cod = 30 then 'ROL Nº ' || coalesce(doc, '')
    when cod in (31, 32) then 'AWB Nº ' || coalesce(doc, '')
    when cod in (34, 35) then 'RC Nº ' || coalesce(doc, '')
    when cod = 36 then 'Vôo Nº ' || coalesce(doc, '')
    when cod in (44, 45) then 'RCC nº ' || coalesce(doc, '')
    when cod in (54, 55) then 'nºEscolta ' || coalesce(doc, '')
    when cod between 57 and 60 then coalesce(sig_origem, '') || ' - ' || coalesce(responsavel, '')
    else coalesce(doc, '')
  end)::varchar(500)
$$;

-- Adds to a document's cargo history, once each, the events its history does not hold yet: the
-- waybills that carry a dispatch note (code 19) and the manifests (not occurrence records) that
-- carry the document (code 22), marked as imported ("I").
create function dbo.stored_importa_historico_cargas(tipo varchar(1), cod_grupoempresa integer, numero integer)
returns void
language plpgsql as $$
declare
  evento record;
begin
  if tipo = 'E' then
    for evento in
      select i.sig_awb, i.sig_transportadora, i.dh_inclusao
        from dbo.awb_nds i
       where i.cod_grupoempresa = stored_importa_historico_cargas.cod_grupoempresa
         and i.numero_nd = stored_importa_historico_cargas.numero
         and not exists (select 1 from dbo.historico_carga h
                          where h.tipo = 'E' and h.cod_grupoempresa = i.cod_grupoempresa and h.numero = i.numero_nd
                            and h.cod_ocorrencia = 19 and h.numero_doc = i.sig_awb)
    loop
      perform dbo.stored_incluir_historico_cargas(numero, 'E', cod_grupoempresa, evento.dh_inclusao, evento.sig_awb, null,
                                                  null, null, evento.sig_transportadora, null, 'I', null, null, 'N', 19);
    end loop;
  end if;
  for evento in
    select distinct r.numero_seq, r.emissao
      from dbo.romaneioitem i
      join dbo.romaneio r on r.cod_grp_emp_origem = i.cod_grp_emp_origem and r.numero_seq = i.numero_seq
     where i.tipo_doc = stored_importa_historico_cargas.tipo
       and i.cod_grupoempresa_doc = stored_importa_historico_cargas.cod_grupoempresa
       and i.num_doc = stored_importa_historico_cargas.numero::varchar and coalesce(r.tp_rol, '') <> 'O'
       and not exists (select 1 from dbo.historico_carga h
                        where h.tipo = stored_importa_historico_cargas.tipo
                          and h.cod_grupoempresa = stored_importa_historico_cargas.cod_grupoempresa
                          and h.numero = stored_importa_historico_cargas.numero and h.cod_ocorrencia = 22
                          and h.numero_doc = r.numero_seq::varchar)
  loop
    perform dbo.stored_incluir_historico_cargas(numero, tipo, cod_grupoempresa, evento.emissao, evento.numero_seq::varchar,
                                                null, null, null, null, null, 'I', null, null, 'N', 22);
  end loop;
end;
$$;

-- The panel's history of a document: the import above, then its events in the order they were
-- written, with their result and "origin/destination".
create function dbo.acompanhamento_historico(numero integer, grpemp integer, tipo varchar(1))
returns table (numero_remessa integer, data_hora timestamp, usuario varchar, numero_doc varchar, tp_remessa varchar,
               cod_grupoempresa integer, seq bigint, operacao varchar, responsavel varchar, sig_origem varchar,
               sig_destino varchar, data_hora_historico timestamp, cod integer, resultado varchar, orig_dest varchar,
               ds_ocorrencia varchar, observacao varchar)
language plpgsql as $$
#variable_conflict use_column
begin
  perform dbo.stored_importa_historico_cargas(acompanhamento_historico.tipo, acompanhamento_historico.grpemp,
                                              acompanhamento_historico.numero);
  return query
    select v.numero_remessa, v.data_hora, v.usuario, v.numero_doc, v.tp_remessa, v.cod_grupoempresa, v.seq, v.operacao,
           v.responsavel, v.sig_origem, v.sig_destino, v.data_hora_historico, v.cod,
           dbo.acompanhamento_resultado(v.cod, v.numero_doc, v.sig_origem, v.responsavel),
           (coalesce(v.sig_origem, '') || '/' || coalesce(v.sig_destino, ''))::varchar, v.ds_ocorrencia::varchar,
           v.observacao::varchar
      from dbo.view_historico_carga v
     where v.numero_remessa = acompanhamento_historico.numero and v.cod_grupoempresa = acompanhamento_historico.grpemp
       and v.tp_remessa = acompanhamento_historico.tipo
     order by v.data_hora_historico, v.data_hora, v.seq;
end;
$$;

-- The document behind an event of the history: its kind letter ("A" waybill, "R" manifest), the
-- event's code, the branch (carrier of a waybill, company group of a manifest) and its number.
-- No row when the event names no document that can be opened.
create function dbo.stored_pesquisa_docto_historico(numero_remessa integer, tp_remessa varchar(1),
                                                    cod_grupoempresa integer, seq bigint)
returns table (tipo varchar, cod integer, sigla varchar, numero varchar)
language sql stable as $$
  select (case when h.cod_ocorrencia in (19, 21, 31, 32) then 'A' else 'R' end)::varchar, h.cod_ocorrencia,
         (case when h.cod_ocorrencia in (19, 21, 31, 32) then h.generico1 else g.sigla end)::varchar,
         btrim(h.numero_doc)::varchar
    from dbo.historico_carga h
    left join dbo.grupoempresa g on g.codigo = h.cod_grupoempresa
   where h.id = $4 and h.numero = $1 and h.tipo = $2 and h.cod_grupoempresa = $3
     and nullif(btrim(h.numero_doc), '') is not null
     and (h.cod_ocorrencia in (3, 4, 12, 13, 22, 30, 42) or (h.cod_ocorrencia in (19, 21, 31, 32) and h.generico1 is not null))
$$;

-- A comment on a dispatch note; an empty one is refused in ret_msg.
create function dbo.stored_inserir_comentarios_nd(cod_grupoempresa integer, numero_nd integer, ds_usuario varchar(10),
  sig_destmsg varchar(3), cm_msg varchar(8000), out ret_msg varchar(255))
language plpgsql as $$
begin
  if coalesce(btrim(cm_msg), '') = '' then
    ret_msg := 'Informe o comentário.';
    return;
  end if;
  insert into dbo.nota_despacho_msg (cod_grupoempresa, numero_nd, ds_usuario, sig_destmsg, cm_msg)
  values (cod_grupoempresa, numero_nd, left(dbo.getusuariosessao(), 10), sig_destmsg, btrim(cm_msg));
end;
$$;

-- A comment on a pick-up; an empty one is refused in ret_msg.
create function dbo.stored_inserir_comentarios_coleta(cod_grupoempresa integer, numero_coleta integer,
  ds_usuario varchar(10), sig_destmsg varchar(3), cm_msg varchar(8000), out ret_msg varchar(255))
language plpgsql as $$
begin
  if coalesce(btrim(cm_msg), '') = '' then
    ret_msg := 'Informe o comentário.';
    return;
  end if;
  insert into dbo.coleta_msg (cod_grupoempresa, numero_coleta, ds_usuario, sig_destmsg, cm_msg)
  values (cod_grupoempresa, numero_coleta, left(dbo.getusuariosessao(), 10), sig_destmsg, btrim(cm_msg));
end;
$$;
