<?xml version="1.0" encoding="UTF-8"?>
<!-- The events journal of the console ("E": H time, IP address, M verb, URI, S status when not 200,
     X forwarded for, NS session, NO order, A call, ERR error, E exception) as an HTML table. The
     journal keeps each "/" of an address as two backslashes, relative to the console's root: the
     page shows the path as the browser sent it, the root given by "racine" (empty when the
     browser applies this sheet itself). The console gives this sheet one page of a day at a time,
     its addresses already with their "/" ("chemins"), the day's count ("total"), the page's place
     ("page", "pages", "premiere", "derniere") and the address the links to the other pages
     complete with "&p=" and their number ("lien"); a browser applying the sheet itself to the
     whole file gives none of them (an address longer than 2048 characters is then shown as
     stored); when the day's file is full, "plein" gives the time since when, told in the count
     line of every page. Each value (an address with its root) is shown cut at 200 characters
     with "…", and every value is broken inside its cell where it must (a long one, cut or not,
     keeping the whole of it in its title, shown on hover), so that no row is wider than the
     window or taller than a few lines. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="no"/>
  <xsl:param name="racine"/>
  <xsl:param name="chemins"/>
  <xsl:param name="lien"/>
  <xsl:param name="total"/>
  <xsl:param name="page" select="1"/>
  <xsl:param name="pages" select="1"/>
  <xsl:param name="premiere"/>
  <xsl:param name="derniere"/>
  <xsl:param name="plein"/>
  <!-- A value cut at 200 characters; a long one has the whole of it in its title. -->
  <xsl:template name="valeur">
    <xsl:param name="texte"/>
    <xsl:choose>
      <xsl:when test="string-length($texte) &gt; 200">
        <span class="coupee" title="{$texte}"><xsl:value-of select="substring($texte, 1, 200)"/>&#8230;</span>
      </xsl:when>
      <xsl:when test="string-length($texte) &gt; 80">
        <span class="longue" title="{$texte}"><xsl:value-of select="$texte"/></span>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$texte"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>
  <!-- The day's state after the count. -->
  <xsl:template name="etat">
    <xsl:if test="string($plein) != ''"> ; journal plein depuis <xsl:value-of select="$plein"/>, les r&#233;ponses suivantes du jour n'y sont pas &#233;crites</xsl:if>
  </xsl:template>
  <xsl:template name="chemin">
    <xsl:param name="texte"/>
    <xsl:choose>
      <!-- One call per "/": a longer address than any browser sends stays as stored. -->
      <xsl:when test="contains($texte, '\\') and string-length($texte) &lt;= 2048">
        <xsl:value-of select="substring-before($texte, '\\')"/>/<xsl:call-template name="chemin">
          <xsl:with-param name="texte" select="substring-after($texte, '\\')"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$texte"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>
  <!-- The links to the other pages of the day. -->
  <xsl:template name="pages">
    <p>
      <xsl:if test="$page &gt; 1">
        <a href="{$lien}&amp;p=1">Premi&#232;re page</a><xsl:text> </xsl:text>
        <a href="{$lien}&amp;p={$page - 1}">Page pr&#233;c&#233;dente</a><xsl:text> </xsl:text>
      </xsl:if>
      <xsl:if test="$page &lt; $pages">
        <a href="{$lien}&amp;p={$page + 1}">Page suivante</a><xsl:text> </xsl:text>
        <a href="{$lien}&amp;p={$pages}">Derni&#232;re page</a>
      </xsl:if>
    </p>
  </xsl:template>
  <xsl:template match="/*">
    <html lang="fr">
      <head>
        <meta charset="utf-8"/>
        <title>Journal <xsl:value-of select="name()"/></title>
        <style>
          body { font-family: sans-serif; font-size: 13px; margin: 16px; background: #ffffff; color: #202020; }
          h1 { font-size: 18px; margin: 0 0 8px 0; }
          p { margin: 0 0 8px 0; }
          table { border-collapse: collapse; max-width: 100%; }
          th, td { border: 1px solid #8a8a8a; padding: 3px 8px; text-align: left; }
          td, span.longue, span.coupee { overflow-wrap: anywhere; }
          td:nth-child(-n+3), td:nth-child(5) { overflow-wrap: normal; }
          th { background: #d8e0ec; }
          tr.erreur td { background: #f6dcdc; }
        </style>
      </head>
      <body>
        <h1>Journal <xsl:value-of select="name()"/></h1>
        <xsl:choose>
          <xsl:when test="$pages &gt; 1">
            <p class="compte"><xsl:value-of select="$total"/> r&#233;ponse(s), page <xsl:value-of select="$page"/> sur <xsl:value-of select="$pages"/> (r&#233;ponses <xsl:value-of select="$premiere"/> &#224; <xsl:value-of select="$derniere"/>)<xsl:call-template name="etat"/></p>
            <xsl:call-template name="pages"/>
          </xsl:when>
          <xsl:when test="string($total) != ''"><p class="compte"><xsl:value-of select="$total"/> r&#233;ponse(s)<xsl:call-template name="etat"/></p></xsl:when>
          <xsl:otherwise><p class="compte"><xsl:value-of select="count(E)"/> r&#233;ponse(s)</p></xsl:otherwise>
        </xsl:choose>
        <table>
          <tr>
            <th>Heure</th><th>Client</th><th>M&#233;thode</th><th>Adresse demand&#233;e</th><th>Statut</th>
            <th>Transmis pour</th><th>Appel</th><th>Erreur</th>
          </tr>
          <xsl:for-each select="E">
            <tr>
              <xsl:if test="@S"><xsl:attribute name="class">erreur</xsl:attribute></xsl:if>
              <td><xsl:value-of select="@H"/></td>
              <td><xsl:call-template name="valeur"><xsl:with-param name="texte" select="@IP"/></xsl:call-template></td>
              <td><xsl:call-template name="valeur"><xsl:with-param name="texte" select="@M"/></xsl:call-template></td>
              <td>
                <xsl:if test="@URI">
                  <xsl:choose>
                    <xsl:when test="$chemins"><xsl:call-template name="valeur"><xsl:with-param name="texte" select="concat($racine, @URI)"/></xsl:call-template></xsl:when>
                    <xsl:otherwise>
                      <xsl:value-of select="$racine"/>
                      <xsl:call-template name="chemin"><xsl:with-param name="texte" select="@URI"/></xsl:call-template>
                    </xsl:otherwise>
                  </xsl:choose>
                </xsl:if>
              </td>
              <td>
                <xsl:choose>
                  <xsl:when test="@S"><xsl:value-of select="@S"/></xsl:when>
                  <xsl:otherwise>200</xsl:otherwise>
                </xsl:choose>
              </td>
              <td><xsl:call-template name="valeur"><xsl:with-param name="texte" select="@X"/></xsl:call-template></td>
              <td><xsl:call-template name="valeur"><xsl:with-param name="texte" select="@A"/></xsl:call-template></td>
              <td>
                <xsl:call-template name="valeur"><xsl:with-param name="texte" select="@ERR"/></xsl:call-template>
                <xsl:if test="@ERR and @E"> ; </xsl:if>
                <xsl:call-template name="valeur"><xsl:with-param name="texte" select="@E"/></xsl:call-template>
              </td>
            </tr>
          </xsl:for-each>
        </table>
        <xsl:if test="$pages &gt; 1"><xsl:call-template name="pages"/></xsl:if>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
