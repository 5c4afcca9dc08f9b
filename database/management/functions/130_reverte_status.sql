-- The status revert of the documents.

-- The numbering prefixes of a company group (its code or its sigla).
create function dbo.getprefixovev(grupo varchar)
returns table (cd_prefixo varchar(20))
language sql stable as $$
  select p.cd_prefixo from dbo.prefixo p
    join dbo.grupoempresa g on g.codigo = p.cod_grupoempresa
   where upper(g.sigla) = upper(btrim($1)) or g.codigo::text = btrim($1)
   order by p.id_prefixo
$$;

-- Takes one document back one status: the kind (the screen's list code), the company group's
-- sigla (the carrier's for air waybills and carrier invoices) and the number. The row is locked,
-- the step comes from dbo.reverte_status_regra, and the revert is logged with the session's user
-- and both statuses. `retmsg` comes back empty when it was done, else says why not. Only a user
-- with the menu right Operação > Reverter Status may revert.
create function dbo.stored_reverte_status(tipo integer, grptransp varchar(3), numdoc varchar(50),
                                          inout retmsg varchar(255), inout prefixo varchar(5),
                                          inout session varchar(20))
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  codigo_sigla varchar(3) := upper(btrim(coalesce(stored_reverte_status.grptransp, '')));
  documento varchar(50) := btrim(coalesce(stored_reverte_status.numdoc, ''));
  grupo integer;
  numero integer;
  atual varchar(1);
  regra dbo.reverte_status_regra;
  quem record;
begin
  retmsg := '';
  if not dbo.sessao_privilegiada() then
    select * into quem from dbo.exige_identidade();
    if not exists (select 1 from dbo.acessonivel3menu a
                    where a.cod_grupoempresa = quem.cod_grupoempresa and upper(a.usuario) = quem.usuario
                      and upper(a.desc_nivel1) = 'OPERACIONAL' and a.desc_nivel2 = 'Operação'
                      and a.desc_nivel3 = 'Reverter Status' and a.enabled_menu = 'S') then
      raise exception 'O usuário % não tem direito a Operação > Reverter Status.', quem.usuario;
    end if;
  end if;

  case stored_reverte_status.tipo
    when 5 then retmsg := 'Pagamento de Agente não tem status a reverter neste sistema.';
    when 7 then retmsg := 'Pedido - VEV não é mantido neste sistema.';
    when 8 then retmsg := 'Coleta Improdutiva não tem status a reverter neste sistema.';
    when 10 then retmsg := 'FOPAG não é mantida neste sistema.';
    when 3 then retmsg := 'Nota Fiscal - Faturamento não tem status a reverter neste sistema.';
    else null;
  end case;
  if retmsg <> '' then
    return;
  end if;
  if stored_reverte_status.tipo not in (0, 1, 2, 4, 6, 9) or stored_reverte_status.tipo is null then
    retmsg := 'Tipo de documento inválido.';
    return;
  end if;
  if codigo_sigla = '' or documento = '' then
    retmsg := 'Informe o Grupo/Transportadora e o número do documento.';
    return;
  end if;
  if stored_reverte_status.tipo not in (2, 9) then
    select g.codigo into grupo from dbo.grupoempresa g where upper(g.sigla) = codigo_sigla;
    if grupo is null then
      retmsg := format('Grupo %s não cadastrado.', codigo_sigla);
      return;
    end if;
    if documento !~ '^\d{1,9}$' then
      retmsg := 'Número do documento inválido.';
      return;
    end if;
    numero := documento::integer;
  end if;

  case stored_reverte_status.tipo
    when 0 then
      select n.status into atual from dbo.nota_despacho n
       where n.cod_grupoempresa = grupo and n.numero_nd = numero for update;
    when 1 then
      select c.status into atual from dbo.coleta c
       where c.cod_grupoempresa = grupo and c.numero_coleta = numero for update;
    when 2 then
      select a.status into atual from dbo.awb a where a.sig_transportadora = codigo_sigla and a.awb = documento for update;
    when 4 then
      select r.status into atual from dbo.romaneio r
       where r.cod_grp_emp_origem = grupo and r.numero_seq = numero for update;
    when 6 then
      select f.status_pcbi into atual from dbo.fatura f
       where f.cod_grupoempresa = grupo and f.numero_fat = numero for update;
    when 9 then
      select f.status into atual from dbo.faturacia f
       where f.sig_transportadora = codigo_sigla and f.fatura = documento for update;
  end case;
  if not found then
    retmsg := 'Documento não encontrado.';
    return;
  end if;

  select * into regra from dbo.reverte_status_regra r where r.tipo = stored_reverte_status.tipo and r.de = atual;
  if not found then
    retmsg := format('O status atual (%s) não pode ser revertido.', coalesce(atual, 'vazio'));
    return;
  end if;
  if regra.recusa is not null then
    retmsg := regra.recusa;
    return;
  end if;

  case stored_reverte_status.tipo
    when 0 then
      update dbo.nota_despacho n set status = regra.para, status_ant = atual
       where n.cod_grupoempresa = grupo and n.numero_nd = numero;
    when 1 then
      update dbo.coleta c set status = regra.para where c.cod_grupoempresa = grupo and c.numero_coleta = numero;
    when 2 then
      update dbo.awb a set status = regra.para where a.sig_transportadora = codigo_sigla and a.awb = documento;
    when 4 then
      update dbo.romaneio r set status = regra.para where r.cod_grp_emp_origem = grupo and r.numero_seq = numero;
    when 6 then
      update dbo.fatura f set status_pcbi = regra.para where f.cod_grupoempresa = grupo and f.numero_fat = numero;
    when 9 then
      update dbo.faturacia f set status = regra.para where f.sig_transportadora = codigo_sigla and f.fatura = documento;
  end case;
  insert into dbo.reverte_status_log (tipo, grp_transp, num_doc, status_de, status_para, usuario)
  values (stored_reverte_status.tipo, codigo_sigla, documento, atual, regra.para, dbo.usuario_carimbo(null));
end $$;
