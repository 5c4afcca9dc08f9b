-- The Suframa manifest number of a dispatch note: that of its latest sending; no row when the
-- note was never sent.
create function dbo.getnotadespachosuframa(cod_grupoempresa integer, numero_nd integer)
returns table (numero_suframa integer)
language sql stable as $$
  select s.numero_suframa
    from dbo.nota_despacho_suframa s
   where s.cod_grupoempresa = $1 and s.numero_nd = $2
   order by s.dh_envio desc, s.id desc
   limit 1
$$;
