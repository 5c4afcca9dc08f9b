-- The CT-e of dispatch notes: the queue the program fills and the web application's issue.

-- The CT-e of an ND to be printed: key, XML and the web application's key, oldest first.
create function dbo.getcteimprimir(grp integer, nd integer)
returns table (cd_cte varchar, xml_cte text, cd_chext varchar)
language plpgsql stable as $$
begin
  return query
  select c.cd_cte, c.xml_cte, c.cd_chext
    from dbo.cte c
   where c.cod_grupoempresa = getcteimprimir.grp and c.numero_nd = getcteimprimir.nd and c.status = 100
   order by c.dt_emissao, c.cd_cte;
end;
$$;

-- The check digit of a 43-digit access key (weights 2 to 9 from the right, modulo 11).
create function dbo.digito_chave_cte(chave varchar)
returns integer
language plpgsql immutable as $$
declare
  soma integer := 0;
  peso integer := 2;
  resto integer;
begin
  for i in reverse length(digito_chave_cte.chave) .. 1 loop
    -- A letter of an alphanumeric CNPJ weighs its code minus that of "0", as in its check digits.
    soma := soma + (ascii(substr(digito_chave_cte.chave, i, 1)) - 48) * peso;
    peso := case when peso = 9 then 2 else peso + 1 end;
  end loop;
  resto := soma % 11;
  return case when resto < 2 then 0 else 11 - resto end;
end;
$$;

-- What the web application does with the queue: every pending job becomes an authorised CT-e
-- (status 100) of its ND, with its 44-digit access key (state 35, year and month of issue, the
-- company group's CNPJ, model 57, series 1, the job's number, issue type 1, a random code and the
-- check digit), its XML and the application's own key; a cancellation job (tp_cancelar 1) instead
-- cancels the ND's authorised CT-e (status 101), its reason in the log, or logs that there was
-- none to cancel. Answers the number of CT-e issued. The
-- web application runs it under its own login (the owner's rights); a session of the program's
-- role needs a bound user and issues only his company group's jobs.
create function dbo.stored_processa_cte_job()
returns integer
language plpgsql volatile security definer set search_path = pg_catalog, pg_temp as $$
declare
  job record;
  base varchar;
  chave varchar;
  emitidos integer := 0;
  grupo integer;
begin
  if not dbo.sessao_privilegiada() then
    select i.cod_grupoempresa into grupo from dbo.exige_identidade() i;
  end if;
  for job in
    select j.*, lpad(coalesce(dbo.cnpj_sem_mascara(g.cgc), ''), 14, '0') as cnpj
      from dbo.cte_job j
      left join dbo.grupoempresa g on g.codigo = j.cod_grupoempresa
     where j.dt_processado is null
       and (grupo is null or j.cod_grupoempresa = grupo)
     order by j.id
     for update of j skip locked
  loop
    if job.tp_cancelar = 1 then
      -- A cancellation: the ND's authorised CT-e is cancelled with the job's reason; an ND
      -- without one is answered with the refusal in its log.
      update dbo.cte c set status = 101
       where c.cd_cte = (select a.cd_cte from dbo.cte a
                          where a.cod_grupoempresa = job.cod_grupoempresa and a.numero_nd = job.numero_nd
                            and a.status = 100 and a.tp_cte <> 'D'
                          order by a.dt_emissao desc, a.cd_cte desc limit 1)
      returning c.cd_cte into chave;
      insert into dbo.cte_historico (cod_grupoempresa, numero_nd, cd_cte, cstat, ds_situacao, cm_situacao, usuario)
      values (job.cod_grupoempresa, job.numero_nd, chave, case when chave is null then 0 else 101 end,
              case when chave is null then 'Cancelamento rejeitado' else 'Cancelado' end,
              left(case when chave is null then 'Não há CT-e autorizado para cancelar'
                        else dbo.texto_status_cte(101) end || ' - ' || coalesce(job.cm_motivo, ''), 255),
              (select m.usuario from dbo.modulousua m where m.id_usuario = job.id_usuario limit 1));
      update dbo.cte_job set dt_processado = localtimestamp where id = job.id;
      continue;
    end if;
    base := '35' || to_char(localtimestamp, 'YYMM') || job.cnpj || '57' || '001' ||
            lpad((job.id % 1000000000)::text, 9, '0') || '1' ||
            lpad((floor(random() * 100000000))::bigint::text, 8, '0');
    chave := base || dbo.digito_chave_cte(base)::text;
    insert into dbo.cte (cd_cte, cod_grupoempresa, numero_nd, tp_modal, cd_chext, xml_cte, status)
    values (chave, job.cod_grupoempresa, job.numero_nd, job.tp_modal, md5(chave),
            '<?xml version="1.0" encoding="UTF-8"?><cteProc versao="3.00"><CTe><infCte Id="CTe' || chave ||
            '"><ide><mod>57</mod><modal>' || job.tp_modal || '</modal></ide><compl><xObs>ND ' ||
            job.cod_grupoempresa || '/' || job.numero_nd || '</xObs></compl></infCte></CTe><protCTe><infProt><chCTe>' ||
            chave || '</chCTe><cStat>100</cStat></infProt></protCTe></cteProc>',
            100);
    -- The note's CT-e log shows the authorisation as the tax authority words it.
    insert into dbo.cte_historico (cod_grupoempresa, numero_nd, cd_cte, cstat, ds_situacao, cm_situacao, usuario)
    values (job.cod_grupoempresa, job.numero_nd, chave, 100, 'Autorizado', dbo.texto_status_cte(100),
            (select m.usuario from dbo.modulousua m where m.id_usuario = job.id_usuario limit 1));
    update dbo.cte_job set dt_processado = localtimestamp where id = job.id;
    emitidos := emitidos + 1;
  end loop;
  return emitidos;
end;
$$;
